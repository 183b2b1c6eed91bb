/*
 * Checks how hits change a player's health and which screen a fall opens. A fall hides the player
 * behind the revive screen while revivals remain, and after that brings the game-over screen. The
 * cases alternate RecibirDaño and Revivir and count the open screens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "revival/revival_fixture.h"

namespace savia::test {
namespace {

TEST_F(SaludJugadorTest, HitsTakeHealthWithoutAnUpperLimit) {
  EXPECT_FLOAT_EQ(salud->SaludActual(), 100);
  salud->RecibirDaño(30.5f);
  EXPECT_FLOAT_EQ(salud->SaludActual(), 69.5f);
  // A negative amount adds health: 69.5 + 50 = 119.5, above the starting 100.
  salud->RecibirDaño(-50);
  EXPECT_FLOAT_EQ(salud->SaludActual(), 119.5f);
  salud->RecibirDaño(std::nanf(""));
  EXPECT_FLOAT_EQ(salud->SaludActual(), 119.5f) << "a NaN amount is ignored";
  EXPECT_EQ(pantallas(), 0);
}

TEST_F(SaludJugadorTest, TwoRevivalsThenTheThirdFallIsGameOver) {
  for (int caida = 1; caida <= 2; ++caida) {
    SCOPED_TRACE(testing::Message() << "fall " << caida);
    // Five more than what is left, so the exact 0 shows that the health is clamped.
    salud->RecibirDaño(salud->SaludActual() + 5);
    EXPECT_EQ(salud->SaludActual(), 0) << "exactly 0";
    EXPECT_FALSE(jugador->activeSelf());
    EXPECT_EQ(pantallas(), 1);
    EXPECT_EQ(finales(), 0);
    salud->Revivir();
    // Removed here so that the next fall is counted from no open screens.
    world().destroy(*world().find("PantallaRevivir(Clone)"));
    frames(1);
    EXPECT_EQ(salud->VecesRevivido(), caida);
    EXPECT_FLOAT_EQ(salud->SaludActual(), 50) << "half of the maximum";
    EXPECT_TRUE(jugador->activeSelf());
  }
  salud->RecibirDaño(60);
  EXPECT_EQ(pantallas(), 0);
  EXPECT_EQ(finales(), 1);
  EXPECT_TRUE(jugador->activeSelf()) << "the player object stays visible";
  GameObject* fin = world().find("GameOver(Clone)");
  ASSERT_NE(fin, nullptr);
  EXPECT_TRUE(fin->activeInHierarchy());
}

TEST_F(SaludJugadorTest, WithNoRevivalsAllowedTheFirstFallIsGameOver) {
  salud->maxRevividas = 0;
  salud->RecibirDaño(100);
  EXPECT_EQ(finales(), 1);
  EXPECT_EQ(pantallas(), 0);
  EXPECT_TRUE(jugador->activeSelf());
}

TEST_F(SaludJugadorTest, HitsWhileDownStackNoSecondScreen) {
  salud->RecibirDaño(100);
  salud->RecibirDaño(10);
  salud->RecibirDaño(10);
  EXPECT_EQ(pantallas(), 1);
  EXPECT_TRUE(salud->Caido());
  // With the limit at 0 the fall after this Revivir ends the game, and the extra hit must not add
  // a second screen.
  salud->maxRevividas = 0;
  salud->Revivir();
  salud->RecibirDaño(100);
  salud->RecibirDaño(100);
  EXPECT_EQ(finales(), 1) << "one game-over screen";
}

}  // namespace
}  // namespace savia::test
