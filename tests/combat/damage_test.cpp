/*
 * Checks the free functions that carry damage, healing and hit reactions from a struck object or
 * collider to the component that answers for it. The lookup starts at the object hit and climbs
 * its parents, and the functions return the component they reached, or null when there is none.
 * Tests run one frame before hitting, so health has been filled by then and the expected values
 * start from 100.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "combat/combat_fixture.h"

namespace savia::test {
namespace {

class DamageTest : public CombatTest {};

TEST_F(DamageTest, LookupTakesTheStruckObjectOrItsNearestAncestorWithOne) {
  // Abuelo (health) > Padre (health) > Hijo (none) > Nieto (none)
  GameObject& abuelo = amigo("Abuelo", {0, 0, 0});
  // Padre has health of its own below Abuelo, so the test can tell the nearest holder from the
  // topmost one. A hit of 25 on Nieto must leave 75 on Padre and 100 on Abuelo.
  GameObject& padre = amigo("Padre", {0, 0, 0});
  padre.transform().setParent(&abuelo.transform());
  GameObject& hijo = world().createObject("Hijo", &padre.transform());
  GameObject& nieto = world().createObject("Nieto", &hijo.transform());
  GameObject& suelto = world().createObject("Suelto");
  frames(1);

  EXPECT_EQ(findOnSelfOrAncestors<SaludEntidad>(nieto), padre.getComponent<SaludEntidad>());
  EXPECT_EQ(findOnSelfOrAncestors<SaludEntidad>(padre), padre.getComponent<SaludEntidad>());
  EXPECT_EQ(findOnSelfOrAncestors<SaludEntidad>(suelto), nullptr);

  EXPECT_EQ(applyDamage(nieto, 25), padre.getComponent<SaludEntidad>());
  EXPECT_EQ(vidaDe(padre), 75);
  EXPECT_EQ(vidaDe(abuelo), 100);
  EXPECT_EQ(applyDamage(suelto, 25), nullptr) << "scenery is hit without complaint";
}

TEST_F(DamageTest, ZombieHitsAndReactionsGoThroughTheStruckCollider) {
  GameObject& z = zombie("Zombie", {0, 0, 0});
  GameObject& brazo = world().createObject("Brazo", &z.transform());
  // The arm has a collider but no counter or reaction, so both calls have to climb to the zombie
  // root: 100 minus 12 is 88.
  auto& collider = brazo.addComponent<SphereCollider>();
  frames(1);

  EXPECT_EQ(applyZombieDamage(collider, 12), z.getComponent<ZombieContador>());
  EXPECT_EQ(saludDe(z), 88);
  EXPECT_EQ(triggerImpactReaction(collider), z.getComponent<ReaccionContada>());
  EXPECT_EQ(impactosDe(z), 1);
  EXPECT_EQ(applyZombieDamage(amigo("Heroe", {3, 0, 0}), 5), nullptr) << "friends carry no zombie counter";
}

TEST_F(DamageTest, FloatDamageForWholeNumberHealthTruncatesTowardZero) {
  // A plain cast from float to int is undefined for NaN and for values outside the int range, so
  // these rows pin the results: 1e20 stops at INT_MAX and NaN becomes 0. Fractions are dropped on
  // both sides of zero.
  const std::vector<std::pair<float, int>> casos = {
      {9.9f, 9}, {-9.9f, -9}, {0.5f, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), INT_MAX}};
  for (auto [cantidad, esperado] : casos) EXPECT_EQ(truncateDamage(cantidad), esperado) << cantidad;
}

TEST_F(DamageTest, HealRedrawsOnlyTheObjectItAddresses) {
  GameObject& casa = amigo("Casa", {0, 0, 0});
  auto& salud = *casa.getComponent<SaludEntidad>();
  salud.textoSalud = handleOf(&world().createObject("Texto").addComponent<UiText>());
  GameObject& ventana = world().createObject("Ventana", &casa.transform());
  frames(1);
  salud.RecibirDaño(50);
  ASSERT_EQ(salud.textoSalud->text, "50");

  applyHeal(ventana, 10);
  EXPECT_EQ(salud.saludActual, 60) << "healed through the child";
  EXPECT_EQ(salud.textoSalud->text, "50") << "but the message went to the child only";
  applyHeal(casa, 10);
  EXPECT_EQ(salud.textoSalud->text, "70");
  healAndRedraw(salud, 100);
  EXPECT_EQ(salud.saludActual, 100);
  EXPECT_EQ(salud.textoSalud->text, "100");
}

TEST_F(DamageTest, HealAndSendRedrawCapsAndRedrawsByTheNamedMessage) {
  GameObject& heroe = amigo("Heroe", {0, 0, 0});
  auto& salud = *heroe.getComponent<SaludEntidad>();
  salud.textoSalud = handleOf(&world().createObject("Texto").addComponent<UiText>());
  frames(1);
  salud.RecibirDaño(30);
  // Health goes from 70 to 90, and the second heal would reach 110 without the cap.
  healAndSendRedraw(salud, 20);
  EXPECT_EQ(salud.saludActual, 90);
  EXPECT_EQ(salud.textoSalud->text, "90");
  healAndSendRedraw(salud, 20);
  EXPECT_EQ(salud.saludActual, 100) << "capped at the maximum";
  EXPECT_EQ(salud.textoSalud->text, "100");
}

}  // namespace
}  // namespace savia::test
