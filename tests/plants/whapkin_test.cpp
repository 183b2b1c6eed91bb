/*
 * Checks the melee plant that stays in place, turns to the nearest zombie in reach and takes 20
 * health per hit at a fixed rhythm. SetUp puts one at the origin, with its animator and zombie
 * layer assigned. The tests move zombies in and out of reach and compare health, facing, current
 * target and animator state frame by frame.
 */
#include <gtest/gtest.h>

#include "combat/salud_entidad.h"
#include "plants/plants_fixture.h"
#include "plants/whapkin.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.01f;

class WhapkinTest : public PlantsTest {
 public:
  void SetUp() override {
    PlantsTest::SetUp();
    GameObject& o = world().createObject("Whapkin");
    anim = &animadorEn(o);
    w = &o.addComponent<Whapkin>();
    w->capaDeZombies = LayerMask::of(kCapaZombies);
    w->animator = handleOf(anim);
  }
  Whapkin* w = nullptr;
  Animator* anim = nullptr;
};

TEST_F(WhapkinTest, AZombieArrivingAfterAQuietSpellIsHitInTheSameFrame) {
  // Three seconds without a target must not leave a wait behind: the next frame both finds the
  // zombie and hits it, 100 - 20 = 80.
  frames(300, kDt);
  GameObject& z = zombie("Z", {0, 0, 1});
  frames(1, kDt);
  EXPECT_EQ(saludDe(z), 80);
  EXPECT_EQ(anim->currentState().name, "Ataque");
}

TEST_F(WhapkinTest, HitsTheNearerOfTwoAtItsRhythm) {
  GameObject& lejos = zombie("Lejos", {1.2f, 0, 0}, 1000);
  GameObject& cerca = zombie("Cerca", {0, 0, -0.8f}, 1000);
  frames(1, kDt);
  EXPECT_EQ(w->objetivo(), cerca.getComponent<Collider>());
  EXPECT_NEAR(w->transform().forward().z, -1, 1e-4f);
  // The next hit would come at 1.17 s, so three fit: 1000 - 3 * 20 = 940. The farther zombie is in
  // the test to show that a hit touches the target alone.
  frames(99, kDt);  // one second: hits at 0, 0.39 and 0.78
  EXPECT_EQ(saludDe(cerca), 940);
  EXPECT_EQ(saludDe(lejos), 1000);
}

TEST_F(WhapkinTest, HurtsBothHealthKindsOfTheTargetOrItsAncestors) {
  // Five units away, so that the plant's own attacks don't add to the direct call below. The arm
  // has a collider but no health, which forces the search up to its parent, where both kinds lose
  // 20.
  GameObject& raiz = zombie("Raiz", {5, 0, 0});
  raiz.addComponent<SaludEntidad>().destruirAlMorir = false;
  GameObject& brazo = world().createObject("Brazo", &raiz.transform());
  brazo.setLayer(kCapaZombies);
  brazo.addComponent<SphereCollider>().radius = 0.3f;
  frames(1, kDt);
  w->AplicarDanoAObjetivo(brazo.getComponent<Collider>());
  EXPECT_EQ(saludDe(raiz), 80);
  EXPECT_FLOAT_EQ(raiz.getComponent<SaludEntidad>()->saludActual, 80);
  w->AplicarDanoAObjetivo(nullptr);  // nothing to hit: nothing happens
}

TEST_F(WhapkinTest, WhenTheLastZombieLeavesItIdlesOnceAndKeepsFacingIt) {
  GameObject& z = zombie("Z", {1, 0, 0}, 1000);
  frames(5, kDt);
  ASSERT_EQ(anim->currentState().name, "Ataque");
  z.transform().setPosition({0, 0, 20});
  frames(1, kDt);
  EXPECT_EQ(anim->currentState().name, "Idle");
  EXPECT_EQ(w->objetivo(), nullptr);
  // A state the plant did not choose acts as a marker: if idle were played again in the next 20
  // frames, it would be overwritten.
  anim->play("Aplastar");
  frames(20, kDt);
  EXPECT_EQ(anim->currentState().name, "Aplastar") << "idle is played once, not every frame";
  // Still facing +x, where the zombie was last in reach, although it now stands along +z.
  EXPECT_NEAR(w->transform().forward().x, 1, 1e-4f);
}

}  // namespace
}  // namespace savia::test
