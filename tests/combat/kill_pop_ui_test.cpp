/*
 * Checks that the kill image stays hidden until MostrarKillPop, shows for one second and hides
 * again, and that a further call restarts the second. SetUp assigns the image before running the
 * first frame, because that frame is what hides it.
 */
#include <gtest/gtest.h>

#include "combat/kill_pop_ui.h"
#include "platform/ui/ui.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class KillPopUITest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    imagenObjeto = &world().createObject("Kill");
    imagen = &imagenObjeto->addComponent<UiImage>();
    // Starting half transparent lets the test see that showing raises alpha to 1 and leaves red,
    // green and blue as they were.
    imagen->color = {0.2f, 0.4f, 0.6f, 0.5f};
    pop = &world().createObject("Pop").addComponent<KillPopUI>();
    pop->killPopImage = handleOf(imagen);
    frames(1, 0.1f);
  }
  GameObject* imagenObjeto = nullptr;
  UiImage* imagen = nullptr;
  KillPopUI* pop = nullptr;
};

TEST_F(KillPopUITest, ShowsTheImageForItsTimeThenHidesIt) {
  EXPECT_FALSE(imagenObjeto->activeSelf()) << "hidden before the first frame";
  pop->MostrarKillPop();
  EXPECT_TRUE(imagenObjeto->activeSelf());
  EXPECT_EQ(imagen->color, (Color{0.2f, 0.4f, 0.6f, 1}));
  // Nine frames of 0.1 s fall just short of the second; the tenth completes it.
  frames(9, 0.1f);
  EXPECT_TRUE(imagenObjeto->activeSelf());
  frames(1, 0.1f);
  EXPECT_FALSE(imagenObjeto->activeSelf());
  EXPECT_EQ(imagen->color.a, 0);
  EXPECT_EQ(imagen->color.r, 0.2f);
}

TEST_F(KillPopUITest, ASecondKillKeepsItUpForTheFullTimeAfterIt) {
  pop->MostrarKillPop();
  frames(6, 0.1f);
  pop->MostrarKillPop();
  frames(9, 0.1f);
  EXPECT_TRUE(imagenObjeto->activeSelf()) << "1.5 s after the first call, 0.9 s after the second";
  frames(1, 0.1f);
  EXPECT_FALSE(imagenObjeto->activeSelf());
}

TEST_F(KillPopUITest, WithoutImageItWarnsAndDoesNothingElse) {
  pop->killPopImage.reset();
  pop->MostrarKillPop();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "KillPopImage no asignado"), 1);
  EXPECT_FALSE(imagenObjeto->activeSelf());
}

}  // namespace
}  // namespace savia::test
