/*
 * Checks a projectile that is cloned from an inactive template, aimed once at a target and left to
 * fly. The fixture builds the template with its trigger volume, target layer and impact effect;
 * `disparar` then clones it, activates it and aims it, in that order. Time moves in steps of 0.01
 * s, so 100 frames are one second. The tests read the outcome from the health left, the hit
 * reactions counted and the clones still alive.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "plants/brisel.h"
#include "plants/plants_fixture.h"
#include "zombies/bruthorn_movement.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.01f;

class BriselTest : public PlantsTest {
 public:
  void SetUp() override {
    PlantsTest::SetUp();
    GameObject& p = world().createDetached("Brisel");
    // The template stays inactive, so its clones start that way too and `disparar` has to activate
    // them.
    p.setActive(false);
    auto& b = p.addComponent<Brisel>();
    b.layerObjetivos = LayerMask::of(kCapaZombies);
    auto& volumen = p.addComponent<SphereCollider>();
    volumen.radius = 0.2f;
    volumen.isTrigger = true;
    world().enter(p);
    plantilla_ = &p;
    GameObject& efecto = world().createDetached("Chispa");
    efecto.setActive(false);
    world().enter(efecto);
    b.efectoImpacto = plantilla(efecto);
  }
  // A projectile fired from `desde` at the target `hacia`.
  Brisel& disparar(const glm::vec3& desde, Transform* hacia) {
    GameObject& clon = world().instantiate(*plantilla_, desde, glm::quat(1, 0, 0, 0));
    clon.setActive(true);
    Brisel& b = *clon.getComponent<Brisel>();
    b.Inicializar(hacia);
    return b;
  }
  int enVuelo() { return vivos("Brisel(Clone)"); }

  GameObject* plantilla_ = nullptr;
};

TEST_F(BriselTest, PassesThroughATargetLayerColliderWithoutHealthAndHitsTheZombieBehind) {
  obstaculo("Cartel", {0, 0, 3}, {2, 2, 0.2f}, kCapaZombies);
  GameObject& z = zombie("Z", {0, 0, 6});
  disparar({0, 0, 0}, &z.transform());
  // At 10 units per second, 40 frames bring it to z = 4, past the sign at 3 and short of the
  // zombie at 6. The next 30 would take it to 7, so it must have hit by then.
  frames(40, kDt);
  EXPECT_EQ(enVuelo(), 1) << "still flying past the sign";
  frames(30, kDt);
  EXPECT_EQ(saludDe(z), 90);
  EXPECT_EQ(impactosDe(z), 1) << "the melee zombie's hit reaction";
  EXPECT_EQ(enVuelo(), 0);
  EXPECT_EQ(vivos("Chispa(Clone)"), 1);
  frames(210, kDt);
  EXPECT_EQ(vivos("Chispa(Clone)"), 0) << "the effect goes after 2 s";
}

// One contact takes 10 from each of the two health components but sets off a single hit reaction.
TEST_F(BriselTest, HurtsBothHealthKindsOnOneObject) {
  GameObject& ambos = zombie("Ambos", {0, 0, 3});
  auto& salud = ambos.addComponent<SaludEntidad>();
  salud.destruirAlMorir = false;
  disparar({0, 0, 0}, &ambos.transform());
  frames(40, kDt);
  EXPECT_EQ(saludDe(ambos), 90);
  EXPECT_FLOAT_EQ(salud.saludActual, 90);
  EXPECT_EQ(impactosDe(ambos), 1);
}

TEST_F(BriselTest, TheBerserkerIsHurtButNeverStunned) {
  // Only zombies whose movement reacts to hits (the melee one) are stunned;
  // the berserker's movement has no hit reaction for the lookup to find.
  static_assert(!std::is_base_of_v<ImpactReaction, BruthornMovement>);
  GameObject& z = world().createObject("Berserker");
  z.setLayer(kCapaZombies);
  z.transform().setPosition({0, 0, 3});
  z.addComponent<ZombieContador>();
  z.addComponent<SphereCollider>().radius = 0.5f;
  z.addComponent<BruthornMovement>();
  disparar({0, 0, 0}, &z.transform());
  frames(40, kDt);
  EXPECT_EQ(saludDe(z), 90);
  EXPECT_EQ(enVuelo(), 0);
  EXPECT_EQ(findOnSelfOrAncestors<ImpactReaction>(z), nullptr);
}

TEST_F(BriselTest, IgnoresCollidersOffItsTargetLayers) {
  // The hero stands on the flight path at z = 3, but on a layer outside the projectile's mask. It
  // keeps its full health and does not stop the shot at the zombie behind.
  GameObject& heroe = amigo("Heroe", {0, 0, 3});
  GameObject& z = zombie("Z", {0, 0, 6});
  disparar({0, 0, 0}, &z.transform());
  frames(70, kDt);
  EXPECT_FLOAT_EQ(vidaDe(heroe), 100);
  EXPECT_EQ(saludDe(z), 90);
}

TEST_F(BriselTest, FliesStraightWithoutHomingAndGoesAtTheEndOfItsLife) {
  GameObject& z = zombie("Z", {0, 0, 5});
  Brisel& b = disparar({0, 0, 0}, &z.transform());
  z.transform().setPosition({5, 0, 5});  // moves away after the shot
  // The direction is fixed when the shot is aimed. After one second it is at z = 10 with x still
  // 0, although the target now stands at x = 5.
  frames(100, kDt);
  EXPECT_NEAR(b.transform().position().z, 10, 0.05f);
  EXPECT_NEAR(b.transform().position().x, 0, 1e-4f);
  // This makes 201 frames, just over 2 s of flight, by when an unused projectile must be gone.
  frames(101, kDt);
  EXPECT_EQ(enVuelo(), 0);
  EXPECT_EQ(saludDe(z), 100);
}

TEST_F(BriselTest, DirectionIsZeroOnTheTargetAndForwardWithoutOne) {
  GameObject& z = zombie("Z", {2, 0, 0});
  Brisel& encima = disparar({2, 0, 0}, &z.transform());
  // Start and target are the same point, so there is no offset to normalise. The result must be a
  // zero vector, not NaN.
  EXPECT_EQ(encima.direccionDeVuelo(), glm::vec3(0));
  GameObject& clon = world().instantiate(*plantilla_, {0, 5, 0}, glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  clon.setActive(true);
  Brisel& sinObjetivo = *clon.getComponent<Brisel>();
  sinObjetivo.Inicializar(nullptr);
  // A yaw of 90 degrees turns forward from +z to +x, and without a target the clone flies along
  // its own forward.
  EXPECT_NEAR(sinObjetivo.direccionDeVuelo().x, 1, 1e-4f);
}

}  // namespace
}  // namespace savia::test
