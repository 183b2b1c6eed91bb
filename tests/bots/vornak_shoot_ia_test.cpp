/*
 * Steps a computer-controlled shooter through frames and pins down what it decides in each
 * situation. Start-up takes the hero over from the player and sets up the agent. After that, a
 * frame without a target leads to patrolling, while a target's distance decides between fleeing,
 * shooting and closing in. A reload or a throwing stance suspends these decisions until it ends,
 * and DesactivarIA ends them for good. The tests place targets on or right beside the limits, and
 * usually run one frame first so that distances are measured from where the agent has settled the
 * bot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bots/bot_fixture.h"
#include "bots/vornak_shoot_ia.h"

namespace savia::test {
namespace {

constexpr float kDt = kDtBot;

// A Vornak driven by VornakShootIA at the origin of the yard, facing +Z; it
// never throws unless a test raises the chance.
class VornakShootIATest : public BotTest {
 public:
  struct Bot : VornakDeBot {
    VornakShootIA* ia = nullptr;
  };

  // Settings are written before the object enters the world, so start-up already sees them. A test
  // may still change them until its first frame. Passing false for conAgente builds the hero
  // without an agent, for the start-up failure case.
  Bot bot(const glm::vec3& pos = {0, 0, 0}, bool conAgente = true) {
    Bot b;
    static_cast<VornakDeBot&>(b) = vornakDeBot("Vornak", pos, kCapaAliados, conAgente);
    b.ia = &b.objeto->addComponent<VornakShootIA>();
    b.ia->targetLayer = LayerMask::of(kCapaZombies);
    b.ia->layerObjetoPatrulla = LayerMask::of(kCapaObstaculo);
    b.ia->probabilidadLanzarQuibberMientrasAtaca = 0;
    world().enter(*b.objeto);
    return b;
  }
  // A throw chance that cannot miss at this frame time.
  static constexpr float kLanzaSiempre = 1000;
};

TEST_F(VornakShootIATest, StartTakesTheHeroOverAndTunesTheAgent) {
  Bot b = bot();
  b.ia->velocidadMovimiento = 2.5f;
  // A stopping distance other than the expected 0 is planted here, so the check below proves that
  // start-up overwrites it.
  b.agente->stoppingDistance = 1;
  frames(1);
  EXPECT_TRUE(b.ia->enabled());
  EXPECT_FLOAT_EQ(b.agente->speed, 2.5f);
  EXPECT_FLOAT_EQ(b.agente->stoppingDistance, 0);
  EXPECT_TRUE(b.quibber->bloqueadoPorIA);
  EXPECT_FALSE(b.shoot->EsControladoPorJugador());
}

TEST_F(VornakShootIATest, WithoutAnAgentItLogsTheErrorAndStaysOff) {
  // Capture has to be on before the bot starts, since the error is logged during the frames that
  // follow. A count of exactly 1 after five frames also shows that the message is not repeated.
  world().log().setCapture(true);
  Bot b = bot({0, 0, 0}, false);
  zombi("Z", {0, 0, 5});
  frames(5);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "NavMeshAgent no encontrado. ¡La IA no podrá moverse!"), 1);
  EXPECT_FALSE(b.ia->enabled());
  EXPECT_EQ(disparos(), 0);
}

// The attack range includes its limit: a target at 8.0 is shot at in the first frame, while one at
// 8.05 is taken as the target but not fired on.
TEST_F(VornakShootIATest, ShootsAtTheEdgeOfAttackRangeAndKeepsTheMagazineAndCadence) {
  struct Caso {
    float distancia;
    int disparos;
  } casos[] = {{8.0f, 1}, {8.05f, 0}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "target at " << caso.distancia);
    Bot b = bot();
    frames(1);
    const int municion = b.shoot->municionActual;
    // Two shots are fired in the first case, so the magazine must hold at least two or a reload
    // would take the place of the second.
    ASSERT_GT(municion, 1);
    // Measured from where the agent set the bot on the mesh.
    GameObject& z = zombi("Z", b.objeto->transform().position() + glm::vec3(0, 0, caso.distancia));
    frames(1);
    EXPECT_EQ(b.ia->ObjetivoActual(), &z.transform());
    EXPECT_EQ(disparos(), caso.disparos);
    EXPECT_EQ(b.shoot->municionActual, municion - caso.disparos) << "the bot spends the magazine itself";
    if (caso.disparos == 1) {
      // Despite its name, the field holds the time from which the next shot is allowed: a shot at
      // 1.0 s leaves 1.25 in it.
      EXPECT_NEAR(b.shoot->tiempoUltimoDisparo, ahora() + 0.25, 1e-5) << "the next allowed shot";
      frames(1);
      EXPECT_EQ(disparos(), 1) << "not before the shooter's interval";
      while (ahora() < DisparoContado::tiempos()[0] + 0.25 - 1e-6) frames(1);
      EXPECT_EQ(disparos(), 2);
    }
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
    // The next case expects an exact number of shots, so those of this one must not be left in the
    // record.
    DisparoContado::tiempos().clear();
  }
}

// Follows one bot through flight, approach and patrol to show that its speed outlasts the state
// that set it. Fleeing raises it to 4.5, approaching leaves it alone, and patrolling puts it back
// to 3. A patrol centre has to exist, or the last step would never be reached.
TEST_F(VornakShootIATest, BacksOffAtTheCriticalDistanceAndKeepsTheEscapeSpeedUntilItPatrols) {
  Bot b = bot();
  GameObject& centro = muro({0, 0.5f, -20}, {1, 1, 1});  // the patrol centre, far off
  frames(1);
  const glm::vec3 yo = b.objeto->transform().position();
  GameObject& z = zombi("Z", yo + glm::vec3(0, 0, 3));  // exactly the critical distance
  frames(1);
  EXPECT_LT(horizontal(b.agente->destination(), yo + glm::vec3(0, 0, -5)), 0.3f) << "flees 5 units straight away";
  EXPECT_FLOAT_EQ(b.agente->speed, 4.5f);

  // At 7 units the zombie is outside the critical distance of 3 but within the attack range of 8,
  // and the bot still walks towards it.
  z.transform().setPosition(b.objeto->transform().position() + glm::vec3(0, 0, 7));
  frames(1);
  EXPECT_LT(horizontal(b.agente->destination(), z.transform().position()), 0.01f) << "chasing";
  EXPECT_FLOAT_EQ(b.agente->speed, 4.5f) << "the escape speed stays through a chase";

  world().destroy(z);
  frames(2);
  EXPECT_EQ(b.ia->CentroPatrulla(), &centro.transform());
  EXPECT_FLOAT_EQ(b.agente->speed, 3) << "a patrol frame restores the walking speed";
}

// The zombie stands at about z = 36 and the bot at 38, so the flee point 5 units further on is
// about z = 43, beyond the edge at 40. The destination has to end up near 40, and the flight still
// uses the escape speed.
TEST_F(VornakShootIATest, AFleePointPastTheMeshEdgeIsSnappedBackOntoIt) {
  Bot b = bot({0, 0, 38});  // the yard ends at 40; fleeing outwards
  frames(1);
  const glm::vec3 yo = b.objeto->transform().position();
  zombi("Z", yo - glm::vec3(0, 0, 2));
  frames(1);
  const glm::vec3 destino = b.agente->destination();
  EXPECT_NEAR(destino.x, yo.x, 0.01f);
  EXPECT_GT(destino.z, 39.f);
  EXPECT_LE(destino.z, 40.01f) << "the mesh point nearest the flee point, not the raw point 5 away";
  EXPECT_FLOAT_EQ(b.agente->speed, 4.5f);
}

TEST_F(VornakShootIATest, AnEmptyMagazineGivesOneReloadAndTheBotWaitsItOut) {
  Bot b = bot();
  frames(1);
  zombi("Z", {0, 0, 6});
  b.shoot->municionActual = 0;
  // Set by hand as a marker: no walking is going on, so the flag stays true through the reload
  // only if nothing writes to it.
  b.anim->setBool("isWalking", true);
  frames(1);
  // Taken after the frame that began the reload, hence the tolerance of one frame on the duration
  // below.
  const double inicio = ahora();
  EXPECT_TRUE(b.shoot->EstaRecargando());
  EXPECT_TRUE(b.agente->isStopped);
  int tramos = 0;
  while (b.shoot->EstaRecargando()) {
    ASSERT_EQ(disparos(), 0) << "no decisions while reloading";
    ASSERT_TRUE(b.anim->getBool("isWalking")) << "the walking flag is left alone";
    frames(1);
    ++tramos;
  }
  // Called again every frame, the reload would restart and never end.
  EXPECT_NEAR(ahora() - inicio, VornakShoot::kDuracionRecarga, kDt + 1e-6);
  EXPECT_EQ(b.shoot->municionActual, b.shoot->municionMaxima);
  frames(1);
  EXPECT_EQ(disparos(), 1) << "deciding again after the reload";
}

// Checks that the single attempt is used up by taking the stance, whether or not a throw comes out
// of it. Both cases enter the stance and stand for about half a second, but only the ready one
// changes the time of the last throw.
TEST_F(VornakShootIATest, TheOneThrowAttemptIsSpentEvenDuringTheCooldown) {
  struct Caso {
    bool enEnfriamiento;
  } casos[] = {{false}, {true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.enEnfriamiento ? "cooling down" : "ready");
    Bot b = bot();
    b.ia->probabilidadLanzarQuibberMientrasAtaca = kLanzaSiempre;
    frames(1);
    // Minus infinity makes the time since the last throw infinite, so no cooldown can still be
    // running; the current time makes it begin now.
    const float ultima = caso.enEnfriamiento ? static_cast<float>(ahora()) : -std::numeric_limits<float>::infinity();
    b.quibber->tiempoUltimaQuibber = ultima;
    GameObject& z = zombi("Z", {0, 0, 6});
    frames(1);
    EXPECT_TRUE(b.ia->QuibberUsada());
    EXPECT_TRUE(b.ia->Lanzando());
    EXPECT_TRUE(b.agente->isStopped) << "stands for the throw";
    // The record still holds the shots of the previous case, so the checks compare with this count
    // instead of with zero.
    const int antes = disparos();
    const double inicio = ahora();
    while (b.ia->Lanzando()) {
      ASSERT_EQ(disparos(), antes) << "nothing else runs during the stance";
      frames(1);
    }
    // Accepts anything from 0.5 s to 0.5 s plus two frames, as the end of the stance is noticed on
    // a frame boundary.
    EXPECT_NEAR(ahora() - inicio, 0.5 + kDt, kDt + 1e-6) << "the stance plus one frame";
    if (caso.enEnfriamiento) {
      EXPECT_EQ(b.quibber->tiempoUltimaQuibber, ultima) << "nothing thrown in the cooldown";
    } else {
      EXPECT_NEAR(b.quibber->tiempoUltimaQuibber, inicio + 0.5, kDt + 1e-6) << "thrown";
    }
    // Ready again and still attacking: the bot never tries a second time.
    b.quibber->tiempoUltimaQuibber = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 64; ++i) {
      frames(1);
      ASSERT_FALSE(b.ia->Lanzando());
    }
    EXPECT_GT(disparos(), antes) << "it went on shooting";
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
  }
}

// While the stance lasts, the bot decides nothing. If hiding the hero cut the stance short but
// left it marked as running, the revived bot would stand idle for good; new shots prove that it
// does not.
TEST_F(VornakShootIATest, AHeroHiddenMidStanceAndShownAgainDecidesAgain) {
  Bot b = bot();
  b.ia->probabilidadLanzarQuibberMientrasAtaca = kLanzaSiempre;
  frames(1);
  zombi("Z", {0, 0, 6});
  frames(1);
  ASSERT_TRUE(b.ia->Lanzando());
  b.objeto->setActive(false);  // fell during the stance
  frames(3);
  b.objeto->setActive(true);  // revived
  const int antes = disparos();
  frames(20);
  EXPECT_FALSE(b.ia->Lanzando());
  EXPECT_GT(disparos(), antes) << "the bot acts again";
}

// The centre is found in one frame and the first point is drawn in the next. The wall at (10, 10)
// is about 14 units away and the other only 2, so picking the nearest would give a different
// centre. The destination must then stay exactly the same until the walk ends.
TEST_F(VornakShootIATest, PatrolsAroundTheFirstCentreFoundAndDrawsOnePointAtATime) {
  Bot b = bot();
  GameObject& primero = muro({10, 0.5f, 10}, {1, 1, 1});
  muro({2, 0.5f, 0}, {1, 1, 1});  // nearer, but found second
  frames(1);
  EXPECT_EQ(b.ia->CentroPatrulla(), &primero.transform()) << "the first in the query, not the nearest";
  frames(1);
  const glm::vec3 punto = b.agente->destination();
  EXPECT_LE(glm::distance(punto, glm::vec3(10, 0.5f, 10)), 5 + 5 + 0.01f);
  EXPECT_TRUE(b.agente->hasPath());
  for (int i = 0; i < 10; ++i) {
    frames(1);
    ASSERT_EQ(b.agente->destination(), punto) << "a path being planned or walked is not an arrival (frame " << i << ")";
  }
  EXPECT_TRUE(b.anim->getBool("isWalking"));
  // The longest walk is 5 s: a new point by then at the latest.
  const double desde = ahora();
  while (b.agente->destination() == punto && ahora() < desde + 6) frames(1);
  EXPECT_NE(b.agente->destination(), punto);
}

TEST_F(VornakShootIATest, WithoutPatrolCentreItStandsUntilOneAppears) {
  Bot b = bot();
  frames(20);
  EXPECT_FALSE(b.agente->hasPath());
  EXPECT_LT(horizontal(b.objeto->transform().position(), {0, 0, 0}), 0.01f);
  EXPECT_FALSE(b.anim->getBool("isWalking"));
  GameObject& centro = muro({-6, 0.5f, 0}, {1, 1, 1});
  // One frame finds the new centre and the following one draws a point around it, so a path exists
  // after two.
  frames(2);
  EXPECT_EQ(b.ia->CentroPatrulla(), &centro.transform()) << "searched again each target-less frame";
  EXPECT_TRUE(b.agente->hasPath());
}

TEST_F(VornakShootIATest, AimsByYawOnlyEasingAtTheTurnRate) {
  Bot b = bot();
  frames(1);
  zombi("Z", {7, 5, 0});  // to the right and above
  frames(1);
  const glm::vec3 f1 = b.objeto->transform().forward();
  EXPECT_NEAR(f1.y, 0, 1e-4f) << "yaw only";
  // The x part is the sine of the turn, so these two limits accept a first step of about 3 to 30
  // degrees out of the 90 needed. After 40 more frames, 0.95 asks for at least 72.
  EXPECT_GT(f1.x, 0.05f) << "turning right";
  EXPECT_LT(f1.x, 0.5f) << "one eased step, not a snap";
  frames(40);
  const glm::vec3 f2 = b.objeto->transform().forward();
  EXPECT_GT(f2.x, 0.95f);
}

TEST_F(VornakShootIATest, AfterDesactivarIAItNeverMovesShootsOrThrowsAgain) {
  Bot b = bot();
  b.ia->probabilidadLanzarQuibberMientrasAtaca = kLanzaSiempre;
  muro({5, 0.5f, 5}, {1, 1, 1});
  frames(5);
  b.ia->DesactivarIA();
  EXPECT_FALSE(b.anim->getBool("isWalking"));
  EXPECT_TRUE(b.agente->isStopped);
  // The enemy appears only after the shutdown, well within range and with a throw chance that is
  // certain, so a bot still deciding would shoot or throw.
  zombi("Z", {0, 0, 5});
  const glm::vec3 donde = b.objeto->transform().position();
  frames(60);
  EXPECT_EQ(disparos(), 0);
  EXPECT_FALSE(b.ia->QuibberUsada());
  // The bot was patrolling when it was stopped, so a small drift is allowed.
  EXPECT_LT(horizontal(b.objeto->transform().position(), donde), 0.3f);
}

// Shutting down must cancel a stance in progress, not just prevent new ones. If the stance ran on
// to its end, it would throw and let the agent move again, so the unchanged throw time and the
// stopped agent are both checked after 40 frames.
TEST_F(VornakShootIATest, DesactivarIAMidStanceThrowsNothingAndKeepsTheAgentStopped) {
  Bot b = bot();
  b.ia->probabilidadLanzarQuibberMientrasAtaca = kLanzaSiempre;
  frames(1);
  zombi("Z", {0, 0, 6});
  frames(1);
  ASSERT_TRUE(b.ia->Lanzando());
  const float ultima = b.quibber->tiempoUltimaQuibber;
  b.ia->DesactivarIA();
  EXPECT_FALSE(b.ia->Lanzando());
  frames(40);
  EXPECT_EQ(b.quibber->tiempoUltimaQuibber, ultima) << "no throw after the bot was stopped";
  EXPECT_TRUE(b.agente->isStopped) << "the stance's end never released the agent";
}

}  // namespace
}  // namespace savia::test
