#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Moves and destroys objects from inside a frame, where the journal lives.
class FrameScript : public Component {
  SAVIA_COMPONENT(FrameScript)
 public:
  void update() override {
    if (script) script();
  }
  std::function<void()> script;
};
SAVIA_REGISTER(FrameScript)

class TransformJournalTest : public WorldTest {
 public:
  std::vector<std::string> read(TransformJournal::Cursor& cursor, bool* current = nullptr) {
    std::vector<std::string> names;
    const bool ok =
        world().transformJournal().readSince(cursor, [&](Transform& t) { names.push_back(t.gameObject().name()); });
    if (current) *current = ok;
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(TransformJournalTest, EachReaderSeesEveryChangeSinceItsLastPassOnce) {
  GameObject& a = world().createObject("A");
  GameObject& b = world().createObject("B");
  TransformJournal::Cursor first, second;
  bool current = true;
  EXPECT_EQ(read(first, &current), Names{});
  EXPECT_FALSE(current) << "a reader that never read must look at everything";

  frames(1);
  read(first);
  read(second);
  a.transform().setPosition({1, 0, 0});
  a.transform().setRotation(quatFromEuler({0, 90, 0}));  // still one entry
  b.transform().setLocalScale(glm::vec3(2));
  EXPECT_EQ(read(first, &current), (Names{"A", "B"}));
  EXPECT_TRUE(current);
  EXPECT_EQ(read(first), Names{});

  // Changed again after the first reader's pass: listed again, and the
  // second reader, which has not read yet, meets it once.
  a.transform().setPosition({2, 0, 0});
  EXPECT_EQ(read(first), Names{"A"});
  EXPECT_EQ(read(second), (Names{"A", "B", "A"}));

  // A new frame restarts the journal: the readers are told to look at all.
  frames(1);
  EXPECT_EQ(read(first, &current), Names{});
  EXPECT_FALSE(current);
  EXPECT_EQ(read(first, &current), Names{});
  EXPECT_TRUE(current);
}

TEST_F(TransformJournalTest, DestroyedTransformsAreNotVisited) {
  GameObject& host = world().createObject("Guion");
  auto& script = host.addComponent<FrameScript>();
  GameObject* doomed = &world().createObject("Condenado");
  GameObject& kept = world().createObject("Queda");
  TransformJournal::Cursor early, late;
  frames(1);
  script.script = [&] {
    read(early);
    read(late);
    doomed->transform().setPosition({1, 0, 0});
    kept.transform().setPosition({1, 0, 0});
    EXPECT_EQ(read(early), (Names{"Condenado", "Queda"}));
    doomed->transform().setPosition({2, 0, 0});  // listed again after the early pass
    world().destroy(*doomed);
    script.script = nullptr;
  };
  frames(1);  // the object goes at the end of this frame
  EXPECT_EQ(read(early), Names{});
  EXPECT_EQ(read(late), Names{"Queda"});
}

}  // namespace
}  // namespace savia::test
