/*
 * Fires projectiles cloned from a template and checks what they do to whatever they meet. A clone
 * flies in fixed steps until it touches a collider on one of its layers or uses up its range. A
 * hit affects the collider struck, then the others around the point of impact, by an amount that
 * falls with distance. The tests change the template before firing, because each shot takes its
 * settings from it, and run one frame first so that the targets have started.
 */
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"

namespace savia::test {
namespace {

// Frames of 1/32 s: at the default 20 units/s each step is exactly 0.625.
constexpr float kDt = 1.f / 32.f;

class BriselPorCentroTest : public CombatTest {
 public:
  // The base set-up has to run first, as the template is created with what it prepares.
  void SetUp() override {
    CombatTest::SetUp();
    plantilla = &plantillaBrisel();
  }
  BriselPorCentro& plantillaComp() { return *plantilla->getComponent<BriselPorCentro>(); }
  GameObject* plantilla = nullptr;
};

// The bystanders stand 1.6, 3.0 and 4.0 units from the point of impact and lose 10, 6 and 3. They
// are placed off the line of flight, so the area alone can reach them. The zombie struck loses 10
// and not 20, because its collider is left out of the area.
TEST_F(BriselPorCentroTest, AreaDamageFallsInThreeBandsAndSparesTheDirectHitsCollider) {
  // Fired along +Z at a zombie whose near surface is at z = 9.5.
  GameObject& directo = zombie("Directo", {0, 0, 10});
  const glm::vec3 punto(0, 0, 9.5f);
  GameObject& cerca = zombie("Cerca", punto + glm::vec3(1.6f, 0, 0));
  GameObject& medio = zombie("Medio", punto + glm::vec3(-3.0f, 0, 0));
  GameObject& lejos = zombie("Lejos", punto + glm::vec3(0, 4.0f, 0));
  frames(1, kDt);

  disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
  // The surface at 9.5 is reached on step 16, as 9.5 / 0.625 = 15.2; the remaining frames are
  // slack.
  frames(40, kDt);

  EXPECT_EQ(saludDe(directo), 90) << "the direct hit only";
  EXPECT_EQ(saludDe(cerca), 90);
  EXPECT_EQ(saludDe(medio), 94);
  EXPECT_EQ(saludDe(lejos), 97);
  EXPECT_EQ(impactosDe(directo), 1);
  EXPECT_EQ(impactosDe(cerca) + impactosDe(medio) + impactosDe(lejos), 3);
  EXPECT_EQ(vivos("Brisel(Clone)"), 0);
}

TEST_F(BriselPorCentroTest, EveryOtherColliderOfTheHitZombieCountsOnItsOwn) {
  GameObject& z = world().createObject("Zombie");
  z.setLayer(kCapaZombies);
  z.addComponent<ZombieContador>();
  GameObject& cabeza = world().createObject("Cabeza", &z.transform());
  cabeza.setLayer(kCapaZombies);
  cabeza.transform().setPosition({0, 0, 10});
  cabeza.addComponent<SphereCollider>().radius = 0.5f;
  GameObject& cuerpo = world().createObject("Cuerpo", &z.transform());
  cuerpo.setLayer(kCapaZombies);
  // The top of this sphere is at y = -0.6, so the shot passes above it and strikes the head. Its
  // centre is 1 unit from the point of impact, which puts it in the strongest band.
  cuerpo.transform().setPosition({0, -1, 9.5f});
  cuerpo.addComponent<SphereCollider>().radius = 0.4f;
  frames(1, kDt);

  disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
  frames(40, kDt);
  EXPECT_EQ(saludDe(z), 80) << "10 direct through the head, 10 from the area through the body";
}

// Each step is 0.625, so 79 steps make 49.375 and the 80th makes 50. The direction is given with
// length 3 to show that it is normalised; otherwise the range would be used up in a third of the
// time.
TEST_F(BriselPorCentroTest, UnhitProjectileIsRemovedAfterExactlyItsRange) {
  BriselPorCentro& b = disparar(*plantilla, {0, 1, 0}, {3, 0, 0});
  Handle<GameObject> h = b.gameObject().handle();
  frames(79, kDt);  // it flies from its first frame on
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(b.distanciaRecorrida, 49.375f);
  frames(1, kDt);
  EXPECT_FALSE(h) << "50 units flown: gone in that frame";
}

// A direction this short counts as none and becomes zero. The shot still expires on frame 80 like
// a moving one, so the range is used up even while it stays in place.
TEST_F(BriselPorCentroTest, ProjectileWithoutDirectionStaysPutAndStillExpires) {
  BriselPorCentro& b = disparar(*plantilla, {0, 1, 0}, {1e-6f, 0, 0});
  EXPECT_EQ(b.direccionMovimiento, glm::vec3(0));
  Handle<GameObject> h = b.gameObject().handle();
  frames(79, kDt);
  ASSERT_TRUE(h);
  EXPECT_EQ(b.transform().position(), glm::vec3(0, 1, 0));
  frames(1, kDt);
  EXPECT_FALSE(h);
}

TEST_F(BriselPorCentroTest, ObstacleHitStillDamagesTheAreaAndShowsTheImpactEffect) {
  GameObject& efecto = world().createObject("Chispa");
  // The template of the effect is inactive, while its clone must come out active.
  efecto.setActive(false);
  plantillaComp().efectoImpacto.object = efecto.handle();
  GameObject& muro = obstaculo("Muro", {0, 0, 5}, {4, 4, 1});  // face at z = 4.5
  GameObject& detras = zombie("Detras", {0, 0, 7}, 100, 0.3f);
  frames(1, kDt);

  BriselPorCentro& b = disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
  Handle<GameObject> h = b.gameObject().handle();
  frames(20, kDt);  // the wall is reached on the 8th step
  EXPECT_FALSE(h);
  EXPECT_EQ(saludDe(detras), 94) << "2.5 units from the point on the wall, through it";
  EXPECT_EQ(impactosDe(detras), 1);
  GameObject* chispa = world().find("Chispa(Clone)");
  ASSERT_NE(chispa, nullptr);
  EXPECT_TRUE(chispa->activeSelf());
  EXPECT_NEAR(chispa->transform().position().z, 4.5f, 1e-3);
  EXPECT_EQ(chispa->transform().rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(muro.handle()) << "obstacles take nothing";
  // The spark appeared on step 8 and was 12 frames old before this line. With 64 more it reaches
  // 76 frames, or 2.375 s, past its 2 s.
  frames(64, kDt);
  EXPECT_EQ(world().findAll("Chispa(Clone)", true).size(), 0u) << "effects go 2 s after the impact";
}

struct CasoAmigo {
  const char* nombre;
  bool fuegoAmigo;
  bool curacion;
  float directoEsperado;  // hit directly, from 50
  float areaEsperado;     // 3.0 units from the point, from 50
};

// Friends start at 50. Friendly fire takes 10 from a direct hit and 6 from the area at 3.0 units;
// healing gives 15 and 8. With both on, the results are 50 - 10 + 15 = 55 and 50 - 6 + 8 = 52.
TEST_F(BriselPorCentroTest, FriendsAreHurtOnlyWithFriendlyFireAndHealedInHealingMode) {
  const std::vector<CasoAmigo> casos = {
      {"neither", false, false, 50, 50},
      {"friendly fire", true, false, 40, 44},
      {"healing", false, true, 65, 58},
      {"both: the direct hit hurts first, then heals", true, true, 55, 52},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    plantillaComp().puedeDanarSaludEntidad = c.fuegoAmigo;
    plantillaComp().activarCuracion = c.curacion;
    GameObject& directo = amigo("Directo", {0, 0, 10});
    GameObject& area = amigo("Area", {3.0f, 0, 9.5f});
    // Health is filled at start, so the damage that brings it to 50 has to come after this frame.
    frames(1, kDt);
    directo.getComponent<SaludEntidad>()->RecibirDaño(50);
    area.getComponent<SaludEntidad>()->RecibirDaño(50);

    disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
    frames(40, kDt);
    EXPECT_EQ(vidaDe(directo), c.directoEsperado);
    EXPECT_EQ(vidaDe(area), c.areaEsperado);
    EXPECT_EQ(vivos("Brisel(Clone)"), 0) << "friendly layers stop the projectile either way";
    // Friends left standing would stop the next case's shot or take part of its effect.
    world().destroy(directo);
    world().destroy(area);
    frames(1, kDt);
  }
}

TEST_F(BriselPorCentroTest, HealingIsCappedAndRedrawsTheHealedObjects) {
  plantillaComp().activarCuracion = true;
  GameObject& directo = amigo("Directo", {0, 0, 10});
  auto& salud = *directo.getComponent<SaludEntidad>();
  salud.textoSalud = handleOf(&world().createObject("Texto").addComponent<UiText>());
  frames(1, kDt);
  // Leaves 95, so a direct heal of 15 would reach 110 without the cap at 100.
  salud.RecibirDaño(5);

  disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
  frames(40, kDt);
  EXPECT_EQ(salud.saludActual, 100);
  EXPECT_EQ(salud.textoSalud->text, "100");
}

// The first box is on a layer the shot ignores, so it flies on to the trigger, whose face is at 6
// - 0.25 = 5.75. From there the zombie at z = 10 is 4.25 units away, within the outer band that
// costs 3.
TEST_F(BriselPorCentroTest, TriggersOnItsLayersStopItAndOtherLayersLetItThrough) {
  obstaculo("Niebla", {0, 0, 3}, {2, 2, 0.5f}, kCapaJugador);  // not one of its layers
  obstaculo("Sensor", {0, 0, 6}, {2, 2, 0.5f}, kCapaObstaculo, true);
  GameObject& z = zombie("Zombie", {0, 0, 10});
  frames(1, kDt);

  BriselPorCentro& b = disparar(*plantilla, {0, 0, 0}, {0, 0, 1});
  Handle<GameObject> h = b.gameObject().handle();
  frames(20, kDt);
  EXPECT_FALSE(h);
  EXPECT_EQ(saludDe(z), 97) << "stopped by the trigger at z = 5.75; the zombie only takes area damage";
}

}  // namespace
}  // namespace savia::test
