/*
 * Steps a shooter bot through a simulated world and checks which hero it targets, where it sends
 * its agent, when it fires and how it reacts to impacts. The fixture lays the ground and puts a
 * recorder on the projectile template; a test then adds heroes and a bot, runs frames and reads
 * back the destination, animator flags and shot times. Shot times sit in one static list that
 * outlives a test, so it has to be emptied before shots are counted. Heroes are normally placed
 * before the bot's first frame, because that frame already picks a target and fires.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "combat/brisel_por_centro.h"
#include "heroes/hero_fixture.h"
#include "platform/navigation/navigation.h"
#include "zombies/enemy_shooter_ia.h"

namespace savia::test {
namespace {

// Exact in binary, so shot times are known.
constexpr float kDt = 1.f / 32.f;

// On the projectile template: every clone that comes to life is one shot.
class DisparoDelTirador : public Component {
  SAVIA_COMPONENT(DisparoDelTirador)
 public:
  // The function-local static gives clones and tests one shared list, in firing order, with no
  // definition needed outside the class.
  static std::vector<double>& tiempos() {
    static std::vector<double> t;
    return t;
  }
  void onEnable() override { tiempos().push_back(world().time().time); }
};
SAVIA_REGISTER(DisparoDelTirador)

float horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// An enemy shooter on an 80 × 80 walkable yard at the origin facing +Z: a
// hero body on the zombie layer with agent, counter, animator and a Vornak
// shooter (interval 1.5 s) whose projectiles, like the levels' seed for it,
// hurt the heroes' health and no zombie. Its targets are on the allies' layer.
class EnemyShooterIATest : public CombatTest {
 public:
  struct Tirador {
    GameObject* objeto = nullptr;
    EnemyShooterIA* ia = nullptr;
    VornakShoot* shoot = nullptr;
    NavMeshAgent* agente = nullptr;
    ZombieContador* vida = nullptr;
    Animator* anim = nullptr;
  };

  void SetUp() override {
    CombatTest::SetUp();
    // The list is static, so shots from the previous test would still be in it.
    DisparoDelTirador::tiempos().clear();
    world().createObject("Patio").addComponent<NavWalkable>().size = {80, 0, 80};
    plantilla = &plantillaBrisel();
    plantilla->addComponent<DisparoDelTirador>();
    auto* b = plantilla->getComponent<BriselPorCentro>();
    b->puedeDanarSaludEntidad = true;
    b->layerZombies = LayerMask{};
    b->layerCurables = LayerMask::of(kCapaAliados);
  }
  // Hides the inherited version to make kDt the default step, which keeps frame counts convertible
  // to seconds: 32 frames are 1 s.
  void frames(int n, float dt = kDt) { CombatTest::frames(n, dt); }
  double ahora() { return world().time().time; }
  void durante(double segundos) {
    // The small slack keeps rounding in the clock from adding a frame. Spans that are no multiple
    // of 1/32 s run on to the next frame: 2.1 s takes 68 steps, or 2.125 s.
    const double fin = ahora() + segundos - 1e-6;
    while (ahora() < fin) world().step(kDt);
  }

  // The bot is assembled detached and enters the world last, with its components and settings in
  // place. Without conShooter or conVida the matching pointer stays null. The pointers are raw, so
  // they must not be used once the bot has been destroyed.
  Tirador tirador(const glm::vec3& pos = {0, 0, 0}, bool conShooter = true, bool conVida = true) {
    Tirador t;
    GameObject& o = world().createDetached("Tirador");
    o.setLayer(kCapaZombies);
    o.transform().setPosition(pos);
    t.objeto = &o;
    t.agente = &o.addComponent<NavMeshAgent>();
    if (conVida) t.vida = &o.addComponent<ZombieContador>();
    o.addComponent<SphereCollider>().radius = 0.4f;
    t.anim = &o.addComponent<Animator>();
    t.anim->setController(controladorHeroe());
    if (conShooter) {
      GameObject& boca = world().createDetached("Boca");
      boca.transform().setParent(&o.transform(), false);
      // Local to the bot: 1.5 up and 0.8 ahead, which puts the muzzle outside the bot's own sphere
      // of radius 0.4.
      boca.transform().setLocalPosition({0, 1.5f, 0.8f});
      t.shoot = &o.addComponent<VornakShoot>();
      t.shoot->puntoDisparo = Handle<Transform>(&boca.transform(), boca.lifeToken());
      t.shoot->briselOriginal.object = plantilla->handle();
      t.shoot->animator = handleOf(t.anim);
    }
    t.ia = &o.addComponent<EnemyShooterIA>();
    t.ia->layerObjetivos = LayerMask::of(kCapaAliados);
    world().enter(o);
    return t;
  }
  // A hero whose body (where it is hit) spans the aim point, 0.8 above its feet.
  GameObject& heroe(const std::string& nombre, const glm::vec3& pos) {
    GameObject& o = world().createDetached(nombre);
    o.setLayer(kCapaAliados);
    o.transform().setPosition(pos);
    auto& s = o.addComponent<SaludEntidad>();
    s.saludMaxima = 1000;
    // With 1000 health and no removal at death, a hero stays available as a target through a long
    // run of shots.
    s.destruirAlMorir = false;
    auto& cuerpo = o.addComponent<SphereCollider>();
    cuerpo.radius = 0.6f;
    // Centre 0.8 and radius 0.6 make the body reach from 0.2 to 1.4 above the hero's feet.
    cuerpo.center = {0, 0.8f, 0};
    world().enter(o);
    return o;
  }
  int disparos() { return static_cast<int>(DisparoDelTirador::tiempos().size()); }

  GameObject* plantilla = nullptr;
};

// The hero is at x = 4 and the bot at 0, so four units directly away from the hero is x = -4, the
// destination expected after one frame.
TEST_F(EnemyShooterIATest, AtFourUnitsItBacksFourUnitsOffAlongTheLineEveryFrameTurningAndFiring) {
  heroe("Heroe", {4, 0, 0});
  Tirador t = tirador();
  frames(1);
  EXPECT_EQ(t.ia->ObjetivoActual()->gameObject().name(), "Heroe");
  EXPECT_NEAR(t.agente->destination().x, -4, 0.05f);
  EXPECT_NEAR(t.agente->destination().z, 0, 0.05f);
  EXPECT_EQ(disparos(), 1) << "firing while it flees";
  frames(16);
  const glm::vec3 yo = t.objeto->transform().position();
  ASSERT_LT(yo.x, -0.1f) << "it has moved away";
  // The destination is compared only while the bot is still within 6 units of the hero. At 3.5
  // units per second, 17 frames cover at most about 1.86 units, which leaves it some 5.86 away.
  if (glm::distance(yo, glm::vec3(4, 0, 0)) < 6) {
    // The agent moves on after the bot's step: by up to one frame's travel.
    EXPECT_NEAR(t.agente->destination().x, yo.x - 4, 3.5f * kDt + 0.05f) << "the flee point follows the bot";
  }
  EXPECT_GT(t.objeto->transform().forward().x, 0.5f) << "turned toward the hero, which lies along +X";
  EXPECT_NEAR(t.objeto->transform().forward().y, 0, 1e-5f) << "yaw only";
}

TEST_F(EnemyShooterIATest, AtFifteenUnitsItWalksUpAndFiresOnTheMove) {
  GameObject& h = heroe("Heroe", {0, 0, 15});
  Tirador t = tirador();
  frames(1);
  EXPECT_EQ(t.agente->destination(), h.transform().position());
  EXPECT_TRUE(t.anim->getTrigger(VornakShoot::Anim_DispararQuieto)) << "the first shot, still standing";
  // Cleared by hand so that the checks below see the triggers of the second shot alone, fired
  // while walking.
  t.anim->resetTrigger(VornakShoot::Anim_DispararQuieto);
  h.transform().setPosition({0, 0, 16});
  // These are 48 frames, exactly one shooter interval, so the run ends around the second shot and
  // well before a third.
  durante(1.5);
  EXPECT_EQ(t.agente->destination(), h.transform().position()) << "renewed every frame";
  EXPECT_EQ(disparos(), 2);
  EXPECT_TRUE(t.anim->getTrigger(VornakShoot::Anim_DispararMovimiento));
  EXPECT_FALSE(t.anim->getTrigger(VornakShoot::Anim_DispararQuieto));
  EXPECT_TRUE(t.anim->getBool(EnemyShooterIA::Anim_Walking));
}

TEST_F(EnemyShooterIATest, InRangeARunningPathIsKeptAndWithoutOneItWalksToTheTarget) {
  for (const bool conCamino : {true, false}) {
    SCOPED_TRACE(conCamino ? "path running" : "no path");
    GameObject& h = heroe("Heroe", {0, 0, 10});
    // Hidden for the first frame, the hero gives the bot no target, so the test can set a path of
    // its own before the bot chooses one.
    h.setActive(false);
    Tirador t = tirador();
    frames(1);
    const glm::vec3 otro{-5, 0, -5};
    if (conCamino) {
      ASSERT_TRUE(t.agente->setDestination(otro));
    }
    h.setActive(true);
    frames(1);
    EXPECT_EQ(t.agente->destination(), conCamino ? otro : h.transform().position());
    // Both go before the next round, which would otherwise start with a second hero and a second
    // bot on the yard.
    world().destroy(*t.objeto);
    world().destroy(h);
    frames(1);
  }
}

TEST_F(EnemyShooterIATest, BurstsOfThreeShotsAShooterIntervalApartAndTheNextBurstWhenGranted) {
  struct Caso {
    float entreRafagas;
    double septimo;  // the 7th shot, after the first
  } casos[] = {{1, 9}, {7, 3 + 1 * kDt + 7 + kDt}};
  // The wait between bursts counts from the third shot at 3 s, and the second burst starts without
  // it. With 1 s the shooter's interval is the longer limit: six gaps of 1.5 s put the seventh
  // shot at 9 s. With 7 s the third burst is held back to 3 + 7 s plus two frames, 10.0625 s,
  // instead of 9 s.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "tiempoEntreRafagas " << caso.entreRafagas);
    DisparoDelTirador::tiempos().clear();
    GameObject& h = heroe("Heroe", {0, 0, 8});
    Tirador t = tirador();
    t.ia->tiempoEntreRafagas = caso.entreRafagas;
    // Long enough for the later of the two seventh shots, at about 10.06 s.
    durante(11);
    const std::vector<double> tiros = DisparoDelTirador::tiempos();
    ASSERT_GE(tiros.size(), 7u);
    // Stops at the sixth shot, because the gap before the seventh depends on the case and is
    // checked separately.
    for (std::size_t i = 1; i < 6; ++i) EXPECT_NEAR(tiros[i] - tiros[i - 1], 1.5, kDt + 1e-6) << "shot " << i;
    EXPECT_NEAR(tiros[6] - tiros[0], caso.septimo, kDt + 1e-6);
    EXPECT_EQ(t.shoot->municionActual, t.shoot->municionMaxima) << "the bot draws no ammunition";
    world().destroy(*t.objeto);
    world().destroy(h);
    frames(1);
  }
}

TEST_F(EnemyShooterIATest, ItShootsTheHeroAndNotTheZombiesInItsLineOfFire) {
  GameObject& h = heroe("Heroe", {0, 0, 9});
  // A shot from the muzzle at height 1.5 to the aim point at 0.8 passes z = 4 at a height of about
  // 1.23, so a zombie centred at 1.3 stands right in its way.
  GameObject& z = zombie("Zombie", {0, 1.3f, 4}, 100, 0.8f);
  tirador();
  durante(2);
  // Without this, an unhurt zombie could simply mean that nothing was fired.
  ASSERT_GE(disparos(), 2);
  EXPECT_EQ(saludDe(z), 100);
  EXPECT_LT(vidaDe(h), 1000);
}

TEST_F(EnemyShooterIATest, AnEmptiedMagazineIsReloadedBeforeAnyShot) {
  heroe("Heroe", {0, 0, 8});
  Tirador t = tirador();
  frames(1);
  const int antes = disparos();
  // Emptied by hand, since the bot's own shots leave the magazine full and would never bring on a
  // reload.
  t.shoot->municionActual = 0;
  frames(1);
  EXPECT_TRUE(t.shoot->EstaRecargando());
  durante(1);
  EXPECT_EQ(disparos(), antes) << "no shot while reloading";
  durante(1);
  EXPECT_EQ(t.shoot->municionActual, t.shoot->municionMaxima);
}

TEST_F(EnemyShooterIATest, TheNearestTargetWinsItsOwnTreeAndFarOnesAreSkipped) {
  heroe("Lejos", {0, 0, 21});
  heroe("Medio", {0, 0, 9});
  heroe("MasCerca", {-8, 0, 0});
  heroe("Empate", {0, 0, -8});  // as near: the first of equals stays
  Tirador t = tirador();
  // On the targets' layer and at distance 0, this child would beat the heroes at 8 units if the
  // bot did not leave out its own tree.
  GameObject& propio = world().createObject("Mochila", &t.objeto->transform());
  propio.setLayer(kCapaAliados);
  propio.addComponent<SphereCollider>().radius = 0.3f;
  frames(1);
  ASSERT_NE(t.ia->ObjetivoActual(), nullptr);
  EXPECT_EQ(t.ia->ObjetivoActual()->gameObject().name(), "MasCerca");
}

TEST_F(EnemyShooterIATest, WithoutATargetItIsIdle) {
  heroe("Lejos", {0, 0, 21});
  Tirador t = tirador();
  frames(1);
  const glm::vec3 otro{-5, 0, -5};
  ASSERT_TRUE(t.agente->setDestination(otro));
  // Destination and flag are set from outside; both must come through five frames unchanged.
  t.anim->setBool(EnemyShooterIA::Anim_Walking, true);
  frames(5);
  EXPECT_EQ(t.ia->ObjetivoActual(), nullptr);
  EXPECT_EQ(t.agente->destination(), otro);
  EXPECT_TRUE(t.anim->getBool(EnemyShooterIA::Anim_Walking)) << "not updated without a target";
  EXPECT_EQ(disparos(), 0);
}

TEST_F(EnemyShooterIATest, ItsOwnImpactHurtsTheCounterAndSendsItFleeingEvenInRange) {
  GameObject& h = heroe("Heroe", {0, 0, 9});
  Tirador t = tirador();
  frames(1);
  // The impact goes in through the bot, which passes it on to the counter (100 - 10 = 90) and
  // starts a 2 s flight. At 9 units the bot would otherwise approach or keep its path.
  t.ia->RecibirImpacto(10);
  EXPECT_EQ(t.vida->salud, 90);
  EXPECT_FLOAT_EQ(t.ia->TiempoHuyendo(), 2);
  frames(1);
  EXPECT_NEAR(t.agente->destination().z, t.objeto->transform().position().z - 4, 0.1f) << "away from the hero";
  EXPECT_NEAR(t.ia->TiempoHuyendo(), 2 - kDt, 1e-6);
  // Runs past the end of the flight to show that the timer stops at 0 and does not go negative.
  durante(2.1);
  EXPECT_FLOAT_EQ(t.ia->TiempoHuyendo(), 0);
  (void)h;
}

TEST_F(EnemyShooterIATest, WithoutShooterItMovesAndTurnsButNeverFiresWithoutCounterImpactsAreIgnored) {
  GameObject& h = heroe("Heroe", {10, 0, 10});
  Tirador t = tirador({0, 0, 0}, false, false);
  frames(20);
  EXPECT_EQ(disparos(), 0);
  // A dot product above 0.9 means facing within about 26 degrees of the hero, who stands on the
  // diagonal.
  EXPECT_GT(glm::dot(t.objeto->transform().forward(), glm::normalize(glm::vec3(1, 0, 1))), 0.9f);
  t.ia->RecibirImpacto(10);
  EXPECT_FLOAT_EQ(t.ia->TiempoHuyendo(), 0);
  // The square root of 200, about 14.14, is the starting distance, so any smaller value shows that
  // the bot approached.
  EXPECT_LT(horizontal(t.objeto->transform().position(), h.transform().position()), std::sqrt(200.f));
}

}  // namespace
}  // namespace savia::test
