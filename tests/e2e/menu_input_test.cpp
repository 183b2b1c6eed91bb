// The menu's input-recovery helper outlives the main menu and, after every
// load, looks after the scene's action input. Each scene the player lingers
// in after the menu must give it one that comes back ready, or the log fills
// with its warnings and, a few seconds on, an error.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class EntradaDeMenus : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = SAVIA_ASSETS_DIR;
    return o;
  }

  void quejasDelReparador() {
    for (const auto& linea : world().log().captured())
      if (linea.level >= LogLevel::Warning && linea.text.find("[PlayerInputFixerRobust]") != std::string::npos)
        ADD_FAILURE() << linea.text;
  }
};

TEST_F(EntradaDeMenus, TenSecondsInEachSceneAfterTheMenuLeaveTheHelperQuiet) {
  for (const char* escena : {"EscenaSeleccionJugador", "Final", "Creditos"}) {
    SCOPED_TRACE(escena);
    SetUp();
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("MenuPrincipal"));
    frames(60 * 10);
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow(escena));
    frames(60 * 10);
    quejasDelReparador();
    TearDown();
  }
}

}  // namespace
}  // namespace savia::test
