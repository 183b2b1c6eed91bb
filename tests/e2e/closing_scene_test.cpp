// After the last wave the E key leaves the battle for the closing scene the
// level names; that scene must load and stand on its own.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "platform/engine.h"
#include "waves/oleadas.h"

namespace savia::e2e {
namespace {

class ClosingSceneTest : public E2eTest {};

TEST_F(ClosingSceneTest, TheEKeyAfterTheLastWaveOpensTheClosingScene) {
  WorldOptions o;
  o.assetsDir = SAVIA_ASSETS_DIR;
  o.prefsDir = dir() / "prefs";
  World world(o);
  world.log().setConsole(false);
  ASSERT_TRUE(world.service<SceneService>().loadSceneNow("Zona1"));
  InputEvent e;
  e.frame = 4;
  e.kind = InputEvent::Kind::KeyPress;
  e.key = "E";
  world.service<Input>().setScript({e});
  for (int i = 0; i < 2; ++i) world.step(0.05f);
  Oleadas* director = world.findObjectOfType<Oleadas>();
  ASSERT_TRUE(director);
  EXPECT_EQ(director->nombreEscenaFinal, "Final");
  // The game is complete as far as the director knows: the key now acts.
  director->esperandoReinicio = true;
  for (int i = 0; i < 4; ++i) world.step(0.05f);
  EXPECT_EQ(world.service<SceneService>().activeSceneName(), "Final");
  EXPECT_TRUE(world.find("Pantalla/Titulo"));
  EXPECT_EQ(world.log().countCaptured(LogLevel::Error, ""), 0);
  EXPECT_EQ(world.log().countCaptured(LogLevel::Warning, ""), 0);
}

}  // namespace
}  // namespace savia::e2e
