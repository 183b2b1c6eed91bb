#include <gtest/gtest.h>

#include <algorithm>

#include "combat/icon_pop.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A component that owns a pop, as the heart, the ability icons and the
// healer's icon do.
class Popper : public Component {
  SAVIA_COMPONENT(Popper)
 public:
  static void reflect(Reflect<Popper>&) {}
  IconPop pop{this};
};
SAVIA_REGISTER(Popper)

class IconPopTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    preparar();
  }
  // A fresh owner and icon in the same world.
  void preparar() {
    dueño = &world().createObject("Heroe");
    popper = &dueño->addComponent<Popper>();
    icono = &world().createObject("Icono").transform();
    icono->setLocalScale(base);
    frames(1);
  }
  // Runs `n` frames of `dt` and returns the largest x scale seen.
  float mayorDurante(int n, float dt) {
    float mayor = icono->localScale().x;
    for (int i = 0; i < n; ++i) {
      frames(1, dt);
      mayor = std::max(mayor, icono->localScale().x);
    }
    return mayor;
  }
  const glm::vec3 base{2, 3, 1};
  GameObject* dueño = nullptr;
  Popper* popper = nullptr;
  Transform* icono = nullptr;
};

TEST_F(IconPopTest, GrowsToTheTopAndEndsExactlyAtTheBase) {
  popper->pop.pop(*icono);
  EXPECT_TRUE(popper->pop.running());
  const float mayor = mayorDurante(20, 0.02f);
  EXPECT_NEAR(mayor, base.x * IconPop::kEscala, 1e-5f);
  EXPECT_EQ(icono->localScale(), base);
  EXPECT_FALSE(popper->pop.running());
}

TEST_F(IconPopTest, TenQuickPopsNeverRatchetTheIconUp) {
  float mayor = 0;
  for (int i = 0; i < 10; ++i) {
    popper->pop.pop(*icono);  // around the scale it has: mid-pop, that is the running pop's base
    mayor = std::max(mayor, mayorDurante(2, 0.02f));
  }
  mayor = std::max(mayor, mayorDurante(20, 0.02f));
  EXPECT_LE(mayor, base.x * IconPop::kEscala + 1e-5f);
  EXPECT_EQ(icono->localScale(), base);
}

TEST_F(IconPopTest, AnExplicitBaseWinsOverTheCurrentScale) {
  frames(1, 0.02f);                     // the first step uses this frame time
  icono->setLocalScale(base * 1.05f);  // left enlarged by something else
  popper->pop.pop(*icono, base);
  EXPECT_NEAR(icono->localScale().x, base.x * (1 + 0.1f * 0.25f), 1e-5f) << "first step from the given base";
  mayorDurante(20, 0.02f);
  EXPECT_EQ(icono->localScale(), base);
}

TEST_F(IconPopTest, EndsAtTheBaseHoweverItIsCutShort) {
  struct Caso {
    const char* nombre;
    void (*cortar)(IconPopTest&);
  };
  const Caso casos[] = {
      {"stopped", [](IconPopTest& t) { t.popper->pop.stop(); }},
      {"owner hidden", [](IconPopTest& t) { t.dueño->setActive(false); }},
      {"owner destroyed", [](IconPopTest& t) { t.world().destroy(*t.dueño); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    preparar();
    popper->pop.pop(*icono);
    frames(2, 0.02f);
    ASSERT_NE(icono->localScale(), base);
    c.cortar(*this);
    frames(1, 0.02f);
    EXPECT_EQ(icono->localScale(), base);
  }
}

TEST_F(IconPopTest, NoPopOnAHiddenOwner) {
  dueño->setActive(false);
  popper->pop.pop(*icono);
  EXPECT_FALSE(popper->pop.running());
  frames(3, 0.02f);
  EXPECT_EQ(icono->localScale(), base);
}

TEST_F(IconPopTest, AnIconDestroyedMidPopIsLeftAlone) {
  popper->pop.pop(*icono);
  frames(1, 0.02f);
  world().destroy(icono->gameObject());
  frames(20, 0.02f);  // must not touch the freed transform
  EXPECT_FALSE(popper->pop.running());
}

}  // namespace
}  // namespace savia::test
