// The small pieces the menu scenes add: a pointer that stays free for
// clicking, and a button that quits.
#include <gtest/gtest.h>

#include <fstream>

#include "flow/cursor_libre_en_menu.h"
#include "flow/salir_del_juego.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Locks the pointer every frame, as the settings panel does when it starts
// and when it closes.
class BloqueaCursor : public Component {
  SAVIA_COMPONENT(BloqueaCursor)
 public:
  void update() override { world().service<UiService>().setCursor(CursorLockMode::Locked, false); }
};
SAVIA_REGISTER(BloqueaCursor)

class MenuHelpersTest : public WorldTest {};

TEST_F(MenuHelpersTest, TheMenuCursorUndoesALockOfTheSameFrame) {
  GameObject& o = world().createObject("Menu");
  o.addComponent<BloqueaCursor>();
  frames(1);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::Locked) << "without it the lock stands";
  o.addComponent<CursorLibreEnMenu>();
  frames(1);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(world().service<UiService>().cursor().visible);
}

TEST_F(MenuHelpersTest, QuittingKeepsTheSettingsAndAsksTheRunToEnd) {
  SalirDelJuego& salir = world().createObject("Salir").addComponent<SalirDelJuego>();
  frames(1);
  world().service<PrefsService>().setInt("SensNormal", 510);
  EXPECT_FALSE(world().quitRequested());
  salir.Salir();
  EXPECT_TRUE(world().quitRequested());
  EXPECT_TRUE(world().log().hasCaptured("Saliendo del juego."));
  // What a later run reads: the value is on disk although the world lives on.
  WorldOptions o = options();
  World otra(o);
  EXPECT_EQ(otra.service<PrefsService>().getInt("SensNormal", 0), 510);
}

}  // namespace
}  // namespace savia::test
