/*
 * Drives the Rushback bot against placed zombies and checks its states, aim, target memory, bursts
 * and patrol. The bot fires in bursts by setting its gun's heat limit above a drawn length and
 * forcing an overheat when that length is reached, and the gun's own step later clears it. That
 * makes the component order and the gun's camera rig part of the behaviour, so Opciones lets a
 * test change either or leave out the agent or the gun. Recorded shots are shared between cases,
 * and looped tests clear them by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "bots/bot_fixture.h"
#include "bots/shoot_rushback_ia.h"
#include "combat/simple_gravity.h"
#include "heroes/shoot_rushback.h"
#include "platform/render/camera.h"
#include "player/camera_look_input.h"

namespace savia::test {
namespace {

constexpr float kDt = kDtBot;

// The defaults describe the normal bot. A test names only the part it changes, for example
// {.conMirada = false}.
struct Opciones {
  bool armaPrimero = true;  // the gun before the bot in component order
  bool conMirada = true;    // the gun has its (disabled) camera rig
  bool conAgente = true;
  bool conArma = true;
};

// A Rushback driven by ShootRushbackIA at the origin of the yard, facing +Z:
// the gun (0.1 s between shots) with its ground check and, unless a test
// leaves it out, a disabled camera rig for its own step.
class ShootRushbackIATest : public BotTest {
 public:
  struct Bot : CuerpoBot {
    ShootRushback* arma = nullptr;
    ShootRushbackIA* ia = nullptr;
  };
  // Components are added in the order the options ask for, because that is the order in which they
  // run each frame. The object enters the world last, when the gun already has its muzzle, its
  // shot original and its rig, since a missing rig is reported at load.
  Bot bot(Opciones op = {}) {
    Bot b;
    static_cast<CuerpoBot&>(b) = cuerpoBot("Rushback", {0, 0, 0}, kCapaAliados, op.conAgente);
    GameObject& o = *b.objeto;
    o.addComponent<SimpleGravity>();
    if (!op.armaPrimero) b.ia = &o.addComponent<ShootRushbackIA>();
    if (op.conArma) {
      b.arma = &o.addComponent<ShootRushback>();
      b.arma->puntoDisparo = b.boca->handle();
      b.arma->briselOriginal.object = plantilla->handle();
      if (op.conMirada) b.arma->cameraLookInput = handleOf(&rigDeCamara());
    }
    if (op.armaPrimero) b.ia = &o.addComponent<ShootRushbackIA>();
    b.ia->targetLayer = LayerMask::of(kCapaZombies);
    world().enter(o);
    return b;
  }
  // Where the bot stands, once the agent has set it on the mesh.
  glm::vec3 yo(const Bot& b) { return b.objeto->transform().position(); }

 private:
  CameraLookInput& rigDeCamara() {
    GameObject& rig = world().createDetached("RigCamara");
    // The rig is switched off before its components are added, so its camera is never active. The
    // gun needs the reference, not a working view.
    rig.setActive(false);
    rig.addComponent<Camera>();
    auto& mirada = rig.addComponent<CameraLookInput>();
    world().enter(rig);
    return mirada;
  }
};

TEST_F(ShootRushbackIATest, StartHandsTheGunOverAndTunesTheAgent) {
  Bot b = bot();
  frames(1);
  EXPECT_FALSE(b.arma->EsControladoPorJugador());
  EXPECT_TRUE(b.arma->canShootContinuously);
  EXPECT_FLOAT_EQ(b.agente->speed, 5);
  EXPECT_FLOAT_EQ(b.agente->stoppingDistance, 11);
  EXPECT_FALSE(b.ia->Disparando()) << "a patrol frame stops the burst started at start";
  // The limit written into the gun is the drawn burst length plus 0.5. A burst of 3, for example,
  // gives a limit of 3.5, so the bot ends the burst before the gun would overheat by itself.
  EXPECT_GE(b.arma->maxHeatTime, 2 + 0.5f);
  EXPECT_LE(b.arma->maxHeatTime, 4 + 0.5f) << "a burst of 2 to 4 heat-seconds plus the margin";
  EXPECT_EQ(b.ia->Estado(), EstadoIA::Patrulla);
}

TEST_F(ShootRushbackIATest, TheStateFollowsTheDistanceAndOnlyAChaseHoldsFire) {
  // The distances sit on both sides of the two limits. 5 still belongs to combat and 4.99 to
  // evasion; 14 still belongs to combat and 14.01 to the chase.
  struct Caso {
    float distancia;
    EstadoIA estado;
    bool dispara;
    bool gira;
  } casos[] = {
      {4.99f, EstadoIA::Evasion, true, false},      // fires without turning
      {5.0f, EstadoIA::Combate, true, true},        // the critical distance itself is fought
      {14.0f, EstadoIA::Combate, true, true},       // ideal + tolerance is still combat
      {14.01f, EstadoIA::Persecucion, false, true}, // chasing never fires
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "target at " << caso.distancia);
    Bot b = bot();
    // With a chance of 1 the burst starts on the first frame that allows it, which makes the shot
    // count exact.
    b.ia->probabilidadDisparoPorFrame = 1;
    frames(1);
    // Kept at the distance from wherever the bot stands, to the right of a
    // bot facing +Z: a burst starts in the first frame, fires in the second.
    GameObject& z = zombi("Z", yo(b) + glm::vec3(caso.distancia, 0, 0));
    frames(1);
    EXPECT_EQ(b.ia->Estado(), caso.estado);
    const glm::vec3 p = yo(b);
    // The bot may have moved during the first frame, so the zombie is put back at the exact
    // distance. Without this a case at 14.01 could slip over the limit of 14.
    z.transform().setPosition(p + glm::vec3(caso.distancia, 0, 0));
    frames(1);
    EXPECT_EQ(b.ia->Estado(), caso.estado);
    EXPECT_EQ(disparos(), caso.dispara ? 1 : 0);
    const glm::vec3 f = b.objeto->transform().forward();
    if (caso.gira) {
      EXPECT_GT(f.x, 0.05f) << "turning toward the target";
    } else {
      EXPECT_LE(f.x, 1e-5f) << "never toward the target (the agent may turn it along its way)";
    }
    if (caso.estado == EstadoIA::Evasion) {
      // The zombie stands along +X, so straight away from it is 10 units along -X, measured from
      // where the bot stood before this frame.
      EXPECT_LT(glm::distance(b.agente->destination(), p - glm::vec3(10, 0, 0)), 0.01f) << "10 straight away, unsnapped";
      EXPECT_FLOAT_EQ(b.agente->speed, 7);
      EXPECT_FALSE(b.agente->isStopped);
    }
    if (caso.estado == EstadoIA::Combate) EXPECT_TRUE(b.agente->isStopped);
    if (caso.estado == EstadoIA::Persecucion) {
      EXPECT_LT(glm::distance(b.agente->destination(), z.transform().position()), 1e-4f);
      EXPECT_FALSE(b.agente->isStopped);
    }
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
    // Destroying the bot does not empty the shot record, and the next case expects to count from
    // zero.
    DisparoContado::tiempos().clear();
  }
}

TEST_F(ShootRushbackIATest, ShotsAimAboveTheTargetAndAScatteredOneStaysWithinTwoOfThatPoint) {
  struct Caso {
    float fallo;
    // With no misses the line must pass through the aim point itself, apart from rounding. With
    // every shot a miss it may pass up to 2 away.
    float radio;  // how far from the aim point a shot's line may pass
  } casos[] = {{0, 1e-3f}, {1, 2 + 1e-3f}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "miss chance " << caso.fallo);
    Bot b = bot();
    b.ia->probabilidadDisparoPorFrame = 1;
    b.ia->probabilidadDeFalloDeTiro = caso.fallo;
    b.ia->velocidadMovimiento = 0;  // no patrol walk to brake from: the muzzle stays put
    frames(1);
    GameObject& z = zombi("Z", yo(b) + glm::vec3(0, 0, 10));
    frames(40);
    ASSERT_GE(disparos(), 10);
    // The aim point is 1.2 above the zombie's position, so a shot aimed at the position itself
    // would fail the exact case.
    const glm::vec3 apuntado = z.transform().position() + glm::vec3(0, 1.2f, 0);
    const glm::vec3 boca = b.boca->position();
    int lejos = 0;
    for (const glm::vec3& d : DisparoContado::direcciones()) {
      // Distance from the aim point to the shot's line.
      const glm::vec3 u = glm::normalize(d);
      const glm::vec3 v = apuntado - boca;
      // Subtracting the part of v that runs along the shot leaves the part at right angles to it,
      // whose length is the distance to the line. With v = (0, 0, 10) and a shot tilted up by a
      // tenth of its length, this gives about 1.
      const float separacion = glm::length(v - glm::dot(v, u) * u);
      EXPECT_LE(separacion, caso.radio);
      if (separacion > 0.05f) ++lejos;
    }
    // A random miss may still land close to the aim point, so one clearly scattered shot is
    // enough.
    if (caso.fallo == 1) EXPECT_GT(lejos, 0) << "scattered";
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
    DisparoContado::tiempos().clear();
    DisparoContado::direcciones().clear();
  }
}

TEST_F(ShootRushbackIATest, TheTargetIsKeptTo30ButANewOneIsOnlyTakenWithin25) {
  Bot b = bot();
  b.ia->velocidadMovimiento = 0;  // the bot holds its place, so the distances are the test's
  frames(1);
  const glm::vec3 p = yo(b);
  GameObject& a = zombi("A", p + glm::vec3(0, 0, 24));
  // The second zombie waits at 26, between the two limits: too far to be taken as a new target,
  // but near enough to be kept if it already were one.
  GameObject& otro = zombi("B", p + glm::vec3(0, 0, -26));
  frames(1);
  ASSERT_EQ(b.ia->ObjetivoActual(), &a.transform());
  // 29 is beyond the 25 allowed for a new target but within the 30 for a current one, so the bot
  // keeps it and gives chase.
  a.transform().setPosition(p + glm::vec3(0, 0, 29));
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoActual(), &a.transform()) << "kept at 29";
  EXPECT_EQ(b.ia->Estado(), EstadoIA::Persecucion);
  a.transform().setPosition(p + glm::vec3(0, 0, 30.01f));
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoActual(), nullptr) << "dropped past 30; the other at 26 is out of reach for a new one";
  EXPECT_EQ(b.ia->Estado(), EstadoIA::Patrulla);
  // At 24.9 the same zombie comes within reach and is taken on the next frame.
  otro.transform().setPosition(p + glm::vec3(0, 0, -24.9f));
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoActual(), &otro.transform());
  otro.setActive(false);
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoActual(), nullptr) << "an inactive target is dropped";
}

TEST_F(ShootRushbackIATest, TheForcedOverheatClearsOnTheGunsNextFrame) {
  Bot b = bot();
  // Equal ends of the range remove the randomness: each burst lasts exactly 0.3 and the limit
  // written into the gun is 0.8.
  b.ia->tiempoDisparoAleatorio = {0.3f, 0.3f};
  b.ia->probabilidadDisparoPorFrame = 1;
  frames(1);
  zombi("Z", yo(b) + glm::vec3(0, 0, 10));
  // The cap of 100 frames turns a burst that never ends into a failed assertion instead of an
  // endless loop.
  int n = 0;
  while (!b.arma->isOverheated && n++ < 100) frames(1);
  ASSERT_TRUE(b.arma->isOverheated) << "the burst ended";
  EXPECT_GE(b.arma->currentHeat, 0.3f - 1e-5f) << "at the drawn length";
  // The heat stops between 0.3 and 0.4, well under the limit of 0.8, so it is the bot that forced
  // the overheat and not the gun.
  EXPECT_LT(b.arma->currentHeat, 0.3f + 0.1f) << "not one shot more";
  EXPECT_NEAR(b.arma->maxHeatTime, 0.8f, 1e-5f) << "0.5 below the limit written into the gun";
  EXPECT_FALSE(b.ia->Disparando());
  const int rafaga = disparos();
  EXPECT_GE(rafaga, 3);
  // The gun comes before the bot in the component order, so the overheat forced at the end of one
  // frame lasts until the gun's step in the next.
  frames(1);
  EXPECT_FALSE(b.arma->isOverheated) << "cleared by the gun's own step, its timer never set";
  EXPECT_EQ(b.arma->currentHeat, 0);
  frames(40);
  EXPECT_GT(disparos(), rafaga) << "a new burst: the bot does not freeze";
}

TEST_F(ShootRushbackIATest, WithoutALookCameraItWarnsAtLoadAndFreezesAfterOneBurst) {
  world().log().setCapture(true);
  Bot b = bot({.conMirada = false});
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "no tiene cameraLookInput"), 1) << "said at load";
  b.ia->tiempoDisparoAleatorio = {0.3f, 0.3f};
  b.ia->probabilidadDisparoPorFrame = 1;
  frames(1);
  // At 3 units the bot would normally evade. Standing still here therefore shows that the overheat
  // blocks its movement as well as its fire.
  zombi("Z", yo(b) + glm::vec3(0, 0, 3));  // too close: it would back off
  int n = 0;
  while (!b.arma->isOverheated && n++ < 100) frames(1);
  ASSERT_TRUE(b.arma->isOverheated);
  const int rafaga = disparos();
  frames(32);  // braking to a halt
  // The position is taken after the braking frames, so the last of the drift is not mistaken for a
  // decision to move.
  const glm::vec3 donde = yo(b);
  frames(64);
  EXPECT_TRUE(b.arma->isOverheated) << "the gun's inert step never clears it";
  EXPECT_TRUE(b.agente->isStopped);
  EXPECT_EQ(disparos(), rafaga);
  EXPECT_LT(horizontal(yo(b), donde), 0.01f);

  // A bot whose gun has its rig says nothing.
  world().log().clearCapture();
  bot();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "cameraLookInput"), 0);
}

TEST_F(ShootRushbackIATest, WithTheBotBeforeTheGunTheOverheatNeverOutlastsItsFrame) {
  Bot b = bot({.armaPrimero = false});
  b.ia->tiempoDisparoAleatorio = {0.3f, 0.3f};
  b.ia->probabilidadDisparoPorFrame = 1;
  frames(1);
  zombi("Z", yo(b) + glm::vec3(0, 0, 10));
  bool calentado = false;
  float calorMaximo = 0;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    // The flag is gathered over all the frames, because a single look at the end would miss an
    // overheat that lasted just one frame.
    calentado = calentado || b.arma->isOverheated;
    calorMaximo = std::max(calorMaximo, b.arma->currentHeat);
  }
  EXPECT_FALSE(calentado) << "set by the bot and cleared by the gun in the same frame";
  EXPECT_LT(calorMaximo, 0.3f + 0.1f) << "yet every burst still ends at its length";
  // A burst of 0.3 holds only three or four shots, so more than six prove that a second burst
  // followed the first.
  EXPECT_GT(disparos(), 6);
}

TEST_F(ShootRushbackIATest, AfterTheTargetDiesItPatrolsStoppedWhereItFought) {
  Bot b = bot();
  frames(1);
  GameObject& z = zombi("Z", yo(b) + glm::vec3(0, 0, 10));
  frames(3);
  ASSERT_EQ(b.ia->Estado(), EstadoIA::Combate);
  // The stop made in combat is the state the rest of the test depends on: patrolling leaves
  // isStopped as it finds it, so the bot stays where it fought.
  ASSERT_TRUE(b.agente->isStopped);
  const glm::vec3 donde = yo(b);
  world().destroy(z);
  const int antes = disparos();
  frames(5 * 32);
  EXPECT_EQ(b.ia->Estado(), EstadoIA::Patrulla);
  EXPECT_FALSE(b.ia->Disparando());
  EXPECT_EQ(disparos(), antes);
  EXPECT_TRUE(b.agente->isStopped) << "patrolling never releases a stopped agent";
  EXPECT_LT(horizontal(yo(b), donde), 0.05f);
}

TEST_F(ShootRushbackIATest, APatrolPointLiesOnTheDiscRoundTheStartAtItsHeight) {
  Bot b = bot();
  // The patrol disc is centred on this position, so it has to be read before the first frame lets
  // the agent move the bot.
  const glm::vec3 inicio = yo(b);  // taken at start, before the agent sets it on the mesh
  frames(1);
  EXPECT_TRUE(b.agente->hasPath()) << "a first point at once: nothing to walk and the time has come";
  const glm::vec3 punto = b.agente->destination();
  EXPECT_LE(horizontal(punto, inicio), 8 + 1e-4f);
  // The height comes from the start position and is not adjusted to the mesh.
  EXPECT_FLOAT_EQ(punto.y, inicio.y);
  frames(32);
  EXPECT_EQ(b.agente->destination(), punto) << "no new point within 4 s";
}

TEST_F(ShootRushbackIATest, WithoutAgentOrGunItDoesNothingAndNeverFails) {
  struct Caso {
    const char* falta;
    Opciones op;
  } casos[] = {{"agent", {.conAgente = false}}, {"gun", {.conArma = false}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.falta);
    Bot b = bot(caso.op);
    GameObject& z = zombi("Z", glm::vec3(0, 0, 10));
    // The zombie at 10 is within reach for a new target, so an empty target after 20 frames means
    // the bot skips its decisions altogether when either part is missing.
    frames(20);
    EXPECT_EQ(disparos(), 0);
    EXPECT_EQ(b.ia->ObjetivoActual(), nullptr) << "no decisions at all";
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
  }
}

}  // namespace
}  // namespace savia::test
