/*
 * Runs the heavy zombie through chases, charges and slams in a world stepped by hand, and checks
 * its speed, mode, animator flag and the damage it deals. A typical test places the targets,
 * builds the zombie with a callback that sets its fields, steps time until the wanted state is
 * reached and then reads the result. The chase tests share a fixture that also keeps the animator
 * and agent at hand. Ring damage is a table of cases run through one test body, and the rounding
 * of zombie damage is checked on a bare component without a world.
 */
#include "zombies/bruthorn_movement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <string>

#include "combat/damage.h"
#include "platform/data/asset_store.h"
#include "zombies/zombie_fixture.h"

namespace savia::test {
namespace {

// Parameters the heavy zombie drives, so the animator keeps their values.
Asset<AnimatorController> controladorBruthorn() {
  std::string error;
  auto c = AnimatorController::parse(R"({
    "parameters": [{"name": "isWalking", "type": "bool"}, {"name": "isBerserker", "type": "bool"},
                   {"name": "EatTrigger", "type": "trigger"}],
    "clips": {"Idle": {"length": 1.0, "loop": true}},
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]}]
  })",
                                     "bruthorn.json", error);
  // The parser's own message is printed on failure. This is EXPECT because the ASSERT macros
  // return without a value and cannot be used in a function that returns one.
  EXPECT_TRUE(c) << error;
  return Asset<AnimatorController>{c, "bruthorn.json"};
}

class BruthornTest : public ZombieTest {
 public:
  // A heavy zombie at the origin on open ground chasing the house layer,
  // with an animator; its agent walks at 3.5 by default.
  BruthornMovement& cazador(const std::function<void(BruthornMovement&)>& ajustar = {}) {
    suelo();
    BruthornMovement& b = bruthorn({0, 0, 0}, [&](BruthornMovement& m) {
      m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
      anim = &m.gameObject().addComponent<Animator>();
      anim->setController(controladorBruthorn());
      m.zombieAnimator = handleOf(anim);
      if (ajustar) ajustar(m);
    });
    agente = b.gameObject().getComponent<NavMeshAgent>();
    return b;
  }
  Animator* anim = nullptr;
  NavMeshAgent* agente = nullptr;
};

TEST_F(BruthornTest, SetUpTunesTheAgentAndKeepsItsOwnSpeedAsTheNormalOne) {
  // 4.2 differs from the usual 3.5, so finding it in velocidadNormal shows that the value was read
  // from the agent and is not a constant.
  BruthornMovement& b = cazador([](BruthornMovement& m) { m.gameObject().getComponent<NavMeshAgent>()->speed = 4.2f; });
  world().step(0.01f);
  EXPECT_FLOAT_EQ(agente->acceleration, 10);
  EXPECT_FLOAT_EQ(agente->angularSpeed, 500);
  EXPECT_FLOAT_EQ(agente->radius, 0.3f);
  EXPECT_EQ(agente->obstacleAvoidance, ObstacleAvoidance::High);
  EXPECT_FLOAT_EQ(b.velocidadNormal, 4.2f);
}

TEST_F(BruthornTest, AFarTargetStartsTheChargeANearSearchKeepsItAndAnEmptyOneEndsIt) {
  GameObject& casa = objetivo("Casa", {9, 0, 0}, kCapaCasasZ);
  BruthornMovement& b = cazador();
  // The search runs every 0.3 s: the first step of 0.15 is too early and the second completes the
  // interval. The house at distance 9 is then far enough to start the charge.
  world().step(0.15f);
  EXPECT_FALSE(b.enModoBerserker) << "no search before 0.3 s";
  world().step(0.15f);
  ASSERT_EQ(b.objetivoActual(), &casa.transform());
  EXPECT_TRUE(b.enModoBerserker);
  EXPECT_FLOAT_EQ(agente->speed, 6);
  EXPECT_TRUE(anim->getBool("isBerserker"));

  // Within radioBerserker after a search: the mode stays as it was.
  casa.transform().setPosition(b.transform().position() + glm::vec3(5, 0, 0));
  world().step(0.3f);
  EXPECT_EQ(b.objetivoActual(), &casa.transform());
  EXPECT_TRUE(b.enModoBerserker);
  EXPECT_FLOAT_EQ(agente->speed, 6);

  world().destroy(casa);
  world().step(0.3f);
  EXPECT_EQ(b.objetivoActual(), nullptr);
  EXPECT_FALSE(b.enModoBerserker);
  EXPECT_FLOAT_EQ(agente->speed, 3.5f);
  EXPECT_FALSE(anim->getBool("isBerserker"));
}

TEST_F(BruthornTest, ATargetFoundNearDoesNotStartTheCharge) {
  objetivo("Casa", {5, 0, 0}, kCapaCasasZ);
  BruthornMovement& b = cazador();
  // Three frames make 0.45 s, enough for one search to have happened. The distance is the same 5
  // as in the test above; the result differs because no charge was on before.
  frames(3, 0.15f);
  ASSERT_NE(b.objetivoActual(), nullptr);
  EXPECT_FALSE(b.enModoBerserker);
  EXPECT_FLOAT_EQ(agente->speed, 3.5f);
}

TEST_F(BruthornTest, ItHoldsStillThroughTheSlamAndWalksAtNormalSpeedAfterIt) {
  GameObject& casa = objetivo("Casa", {9, 0, 0}, kCapaCasasZ);
  BruthornMovement& b = cazador();
  frames(2, 0.15f);
  ASSERT_TRUE(b.enModoBerserker);
  // Charged into reach: the slam starts, still in berserk mode.
  casa.transform().setPosition(b.transform().position() + glm::vec3(1, 0, 0));
  ASSERT_TRUE(hasta([&] { return b.ataqueEnCurso(); }, 1));
  // Read while the slam is under way, so that its length can be measured from its real start and
  // not from the moment the wait returned.
  const double inicio = b.tiempoUltimoAtaque();
  EXPECT_TRUE(b.enModoBerserker) << "the switch is inert during the slam";
  // Gone out of sight mid-slam: no chase, the agent stays stopped.
  casa.transform().setPosition(b.transform().position() + glm::vec3(20, 0, 0));
  durante(1);
  EXPECT_TRUE(b.ataqueEnCurso());
  EXPECT_TRUE(agente->isStopped);
  // The agent still has its charge speed here. What holds the zombie in place is isStopped, so the
  // two must be checked apart.
  EXPECT_FLOAT_EQ(agente->speed, 6);

  ASSERT_TRUE(hasta([&] { return !b.ataqueEnCurso(); }, 3));
  // The slam lasts 3 s, and its end is noticed at a frame boundary, hence the tolerance of one 0.1
  // s frame.
  EXPECT_NEAR(ahora(), inicio + 3, 0.1 + 1e-4);
  EXPECT_FALSE(b.enModoBerserker);
  EXPECT_FLOAT_EQ(agente->speed, 3.5f);
  world().step(0.1f);
  EXPECT_FALSE(anim->getBool("isBerserker")) << "shown by the next frame step";
  EXPECT_FALSE(agente->isStopped) << "released as soon as the slam is over";
}

TEST_F(BruthornTest, ProjectilesFindNoReactionOnItAndItsSlamLandsAnyway) {
  // The prey is both the target and on a health layer, so the slam aimed at it can also hurt it.
  GameObject& presa = objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
  BruthornMovement& b = bruthorn({0, 0, 0}, [](BruthornMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
    m.capasConSalud = LayerMask::of(kCapaAliadosZ);
  });
  ASSERT_TRUE(hasta([&] { return b.ataqueEnCurso(); }, 1));
  world().step(0.5f);
  // What a projectile does to a zombie it strikes: counter, then reaction.
  ASSERT_NE(applyZombieDamage(b.gameObject(), 10), nullptr);
  EXPECT_EQ(triggerImpactReaction(b.gameObject()), nullptr);
  EXPECT_TRUE(b.ataqueEnCurso());
  // With the earlier 0.5 s this is about 1.6 s into the slam, when the blow has landed: 100 - 80
  // leaves 20. The hit taken in between has not cancelled it.
  durante(1.1);
  EXPECT_FLOAT_EQ(vida(presa), 20);
}

TEST_F(BruthornTest, MarkedDeadItFreezesForGood) {
  objetivo("Casa", {9, 0, 0}, kCapaCasasZ);
  BruthornMovement& b = cazador();
  b.MarcarComoMuerto();
  // 0.75 s covers two search intervals, so a living zombie would have found the house and started
  // its charge by now.
  frames(5, 0.15f);
  EXPECT_TRUE(b.estaMuerto());
  EXPECT_EQ(b.objetivoActual(), nullptr);
  EXPECT_FALSE(agente->enabled());
  EXPECT_FALSE(b.enModoBerserker);
}

TEST_F(BruthornTest, WithoutAnAgentItReportsItAndDoesNothing) {
  objetivo("Casa", {1, 0, 0}, kCapaCasasZ);
  // Built by hand so that it has no agent, and entered into the world after its fields are set.
  // The house at distance 1 would be in reach of a working zombie, and ten frames show that the
  // warning is not repeated.
  GameObject& z = world().createDetached("SinAgente");
  auto& b = z.addComponent<BruthornMovement>();
  b.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
  world().enter(z);
  frames(10, 0.15f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "BruthornMovement en 'SinAgente': no hay NavMeshAgent"), 1);
  EXPECT_FALSE(b.ataqueEnCurso());
}

// Ring damage --------------------------------------------------------------------

// A heavy zombie at the origin slams once at a bait in reach (no health, on
// the house layer); the victim stands at `distancia` on +Z.
struct CasoAnillo {
  std::string nombre;
  float distancia;
  bool victimaZombie;  // a zombie counter (200) instead of a friendly health (100)
  bool permitirZombie;
  float daño1 = 80;
  float daño2 = 30;
  // Which of the two expected values is read depends on victimaZombie; the table fills the other
  // with 0, which is not checked.
  float vidaEsperada;      // friendly health after the slam
  int saludZombieEsperada;  // zombie counter after the slam
  int dañosRecibidos = -1;  // RecibirDaño calls seen by the friendly health; -1: not checked
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoAnillo& c, std::ostream* os) { *os << c.nombre; }


class BruthornAnilloTest : public ZombieTest, public ::testing::WithParamInterface<CasoAnillo> {};

TEST_P(BruthornAnilloTest, DamagesByTheRingTheVictimStandsIn) {
  const CasoAnillo& c = GetParam();
  // The bait draws the slam but is on no health layer, while the victim's layer is not among the
  // targets. The victim's distance therefore decides its damage and not the zombie's behaviour.
  objetivo("Cebo", {-1, 0, 0}, kCapaCasasZ, false);
  GameObject& victima = objetivo("Victima", {0, 0, c.distancia}, c.victimaZombie ? kCapaZombiesZ : kCapaAliadosZ,
                                 !c.victimaZombie);
  // Counting the calls tells a hit of zero from no hit at all, which the remaining health alone
  // could not.
  int llamadas = 0;
  if (c.victimaZombie) {
    victima.addComponent<ZombieContador>().saludMaxima = 200;
  } else {
    victima.getComponent<SaludEntidad>()->OnDañoRecibido.connect([&] { ++llamadas; });
  }
  BruthornMovement& b = bruthorn({0, 0, 0}, [&](BruthornMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    // Both layers are in the mask, so for a zombie victim in the inner ring
    // permitirDañoAZombieContador is what decides between damage and none.
    m.capasConSalud = LayerMask{LayerMask::of(kCapaAliadosZ).bits | LayerMask::of(kCapaZombiesZ).bits};
    m.permitirDañoAZombieContador = c.permitirZombie;
    m.dañoArea1Salud = c.daño1;
    m.dañoArea2Salud = c.daño2;
  });
  ASSERT_TRUE(hasta([&] { return b.ataqueEnCurso(); }, 1));
  durante(3);
  ASSERT_FALSE(b.ataqueEnCurso());
  if (c.victimaZombie) {
    EXPECT_EQ(victima.getComponent<ZombieContador>()->salud, c.saludZombieEsperada);
  } else {
    EXPECT_FLOAT_EQ(vida(victima), c.vidaEsperada);
    if (c.dañosRecibidos >= 0) {
      EXPECT_EQ(llamadas, c.dañosRecibidos);
    }
  }
  EXPECT_EQ(b.gameObject().getComponent<ZombieContador>()->salud, 100) << "never hurts itself";
}

INSTANTIATE_TEST_SUITE_P(
    Anillos, BruthornAnilloTest,
    ::testing::Values(
        CasoAnillo{"ExteriorA2_5", 2.5f, false, false, 80, 30, 70, 0, 1},
        CasoAnillo{"InteriorEnSuBorde1_8", 1.8f, false, false, 80, 30, 20, 0, 1},
        CasoAnillo{"ExteriorEnSuBorde3_5", 3.5f, false, false, 80, 30, 70, 0, 1},
        CasoAnillo{"FueraDeLosAnillos", 3.7f, false, false, 80, 30, 100, 0, 0},
        CasoAnillo{"ExteriorConDanoCeroNoEnviaNada", 2.5f, false, false, 80, 0, 100, 0, 0},
        CasoAnillo{"ExteriorConDanoNegativoNoCura", 2.5f, false, false, 80, -10, 100, 0, 0},
        CasoAnillo{"ZombieInteriorRedondeaMitadAPar80_5", 1, true, true, 80.5f, 30, 0, 120},
        CasoAnillo{"ZombieInteriorRedondeaMitadAPar81_5", 1, true, true, 81.5f, 30, 0, 118},
        CasoAnillo{"ZombieInteriorRedondeaAlMasCercano80_6", 1, true, true, 80.6f, 30, 0, 119},
        CasoAnillo{"ZombieExteriorIntactoAunPermitido", 2.5f, true, true, 80, 30, 0, 200},
        CasoAnillo{"ZombieInteriorSinPermisoIntacto", 1, true, false, 80, 30, 0, 200}),
    [](const ::testing::TestParamInfo<CasoAnillo>& i) { return i.param.nombre; });

TEST_F(BruthornTest, EachColliderOfAnObjectInTheRingsCountsOnItsOwn) {
  objetivo("Cebo", {-1, 0, 0}, kCapaCasasZ, false);
  GameObject& victima = objetivo("Victima", {0, 0, 2.5f}, kCapaAliadosZ);
  // This is a second collider on the same object, next to the one it already has. Each is hit for
  // 30, so 100 - 2 x 30 = 40.
  victima.addComponent<SphereCollider>().radius = 0.2f;
  BruthornMovement& b = bruthorn({0, 0, 0}, [](BruthornMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.capasConSalud = LayerMask::of(kCapaAliadosZ);
  });
  ASSERT_TRUE(hasta([&] { return b.ataqueEnCurso(); }, 1));
  durante(3);
  EXPECT_FLOAT_EQ(vida(victima), 40) << "two colliders in the outer ring: 30 each";
}

// Its own layer among the health layers, zombie damage allowed and a child
// collider (a club) on the zombie layer: the slam spares its own tree.
TEST_F(BruthornTest, TheSlamNeverHitsItsOwnBodyOrWhatItCarries) {
  objetivo("Cebo", {-1, 0, 0}, kCapaCasasZ, false);
  GameObject& vecino = objetivo("Vecino", {0, 0, 1}, kCapaZombiesZ, false);
  vecino.addComponent<ZombieContador>();
  BruthornMovement& b = bruthorn({0, 0, 0}, [](BruthornMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.capasConSalud = LayerMask::of(kCapaZombiesZ);
    m.permitirDañoAZombieContador = true;
  });
  GameObject& maza = world().createObject("Maza", &b.transform());
  maza.setLayer(kCapaZombiesZ);
  maza.transform().setLocalPosition({0.5f, 0, 0});
  maza.addComponent<SphereCollider>().radius = 0.2f;
  // A handle and not a plain pointer, because a slam that hit its own body could destroy the
  // counter. The check below then fails cleanly instead of reading a dead object.
  Handle<ZombieContador> propio = handleOf(b.gameObject().getComponent<ZombieContador>());
  ASSERT_TRUE(hasta([&] { return b.ataqueEnCurso(); }, 1));
  // Twice in the inner ring (body and club) would take 160 of its 100.
  durante(3);
  ASSERT_TRUE(propio) << "it slammed itself to death";
  EXPECT_EQ(propio->salud, 100);
  EXPECT_EQ(vecino.getComponent<ZombieContador>()->salud, 20) << "a neighbour in the inner ring takes 80";
}

TEST(BruthornDaño, TheZombieDamageIsTheInnerDamageRoundedHalfToEven) {
  struct Caso {
    float daño;
    int esperado;
  };
  // Halves go to the even neighbour: 80.5 to 80, 81.5 to 82, -2.5 to -2 and 0.5 to 0. 3e10 does
  // not fit in an int, and converting it directly would be undefined, so the largest int is
  // expected.
  for (const Caso& c : {Caso{80.5f, 80}, Caso{81.5f, 82}, Caso{80.4f, 80}, Caso{-2.5f, -2}, Caso{0.5f, 0},
                        Caso{3e10f, std::numeric_limits<int>::max()}}) {
    BruthornMovement b;
    b.dañoArea1Salud = c.daño;
    EXPECT_EQ(b.dañoZombieContador(), c.esperado) << c.daño;
  }
}

}  // namespace
}  // namespace savia::test
