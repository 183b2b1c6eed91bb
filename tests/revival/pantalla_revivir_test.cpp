/*
 * Plays the revival screen of a fallen player to each of its ends: Return revives, running out of
 * time brings the game-over screen, and without a player health Return merely closes it. The tests
 * step in frames of 1/32 second and stop just before a limit, so the deciding frame is known.
 */
#include <gtest/gtest.h>

#include "revival/revival_fixture.h"

namespace savia::test {
namespace {

class PantallaRevivirTest : public SaludJugadorTest {
 public:
  // The screen is looked for one frame after the deadly hit.
  void caer() {
    salud->RecibirDaño(1000);
    frames(1);
  }
  // The key is held during exactly one frame and released afterwards, so a later frame cannot read
  // it as another press.
  void enter() {
    world().service<Input>().keyEvent("Return", true);
    frames(1);
    world().service<Input>().keyEvent("Return", false);
  }
};

TEST_F(PantallaRevivirTest, CountsDownAndReturnRevivesTheFoundPlayer) {
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  caer();
  ASSERT_NE(pantalla(), nullptr);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(world().service<UiService>().cursor().visible);
  EXPECT_EQ(cuenta(), "Revivir en: 15");
  while (pantalla()->TiempoRestante() > 14.2f + 1e-4f) frames(1);
  // Seconds are rounded up: 14.2 shows 15, and 14 is shown only once 14 is reached.
  EXPECT_EQ(cuenta(), "Revivir en: 15") << "14.2 left shows 15";
  while (pantalla()->TiempoRestante() > 14 + 1e-4f) frames(1);
  EXPECT_EQ(cuenta(), "Revivir en: 14");
  enter();
  frames(1);
  EXPECT_EQ(pantallas(), 0);
  EXPECT_TRUE(jugador->activeSelf());
  EXPECT_EQ(salud->VecesRevivido(), 1);
  EXPECT_FLOAT_EQ(salud->SaludActual(), 50);
  EXPECT_EQ(finales(), 0);
}

TEST_F(PantallaRevivirTest, WhenTimeRunsOutTheGameOverScreenReplacesIt) {
  caer();
  while (pantalla() && pantalla()->TiempoRestante() > 1) frames(1);
  frames(1);
  EXPECT_EQ(cuenta(), "Revivir en: 1");
  // Leaves one frame of time, 1/32 second, so the next frame ends the countdown.
  while (pantalla()->TiempoRestante() > kDtRevivir + 1e-4f) {
    frames(1);
    ASSERT_EQ(cuenta(), "Revivir en: 1");
  }
  EXPECT_EQ(finales(), 0);
  frames(1);  // reaches 0
  EXPECT_EQ(pantallas(), 0);
  EXPECT_EQ(finales(), 1);
  EXPECT_FALSE(jugador->activeSelf());
  EXPECT_EQ(salud->VecesRevivido(), 0);
  enter();
  EXPECT_EQ(salud->VecesRevivido(), 0) << "no screen, no revival";
}

TEST_F(PantallaRevivirTest, ReturnInTheLastFrameRevivesWithoutGameOver) {
  caer();
  while (pantalla()->TiempoRestante() > kDtRevivir + 1e-4f) frames(1);
  // Return and the end of time fall in the same frame here; the key must win.
  enter();  // the frame that reaches 0
  frames(1);
  EXPECT_EQ(salud->VecesRevivido(), 1);
  EXPECT_TRUE(jugador->activeSelf());
  EXPECT_EQ(finales(), 0) << "revived and over are exclusive";
  EXPECT_EQ(pantallas(), 0);
}

TEST_F(PantallaRevivirTest, WithoutAPlayerHealthItSaysSoAndReturnJustClosesIt) {
  world().destroy(salud->gameObject());
  frames(1);
  GameObject* plantilla = world().find("PantallaRevivir", true);
  ASSERT_NE(plantilla, nullptr);
  // Nobody can fall without a health object, so the screen is cloned and switched on by hand.
  world().instantiate(*plantilla, {0, 0, 0}, glm::quat(1, 0, 0, 0)).setActive(true);
  frames(1);
  EXPECT_TRUE(world().log().hasCaptured("no hay ningún SaludJugador activo"));
  enter();
  frames(1);
  EXPECT_EQ(pantallas(), 0);
}

}  // namespace
}  // namespace savia::test
