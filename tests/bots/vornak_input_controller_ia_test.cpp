/*
 * Drives a computer-controlled hero through simulated frames and checks how shooting, walking and
 * healing share one body. A test builds the hero through the fixture, puts wounded allies and
 * enemies at chosen distances, advances frames and then reads the controller, shooter, healer,
 * agent and animator flags. Settings that start-up reads, such as the burst size, must be set
 * before the first frame. Shots are read back from the record in DisparoContado, which outlives
 * one bot, so a test that runs several cases has to clear it between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bots/bot_fixture.h"
#include "bots/vornak_input_controller_ia.h"
#include "combat/salud_entidad.h"
#include "heroes/lumelle_healer.h"
#include "heroes/vornak_input_controller.h"

namespace savia::test {
namespace {

constexpr float kDt = kDtBot;

// A touch-controller hero with the healing beam, driven by
// VornakInputControllerIA at the origin of the yard facing +Z. It is an ally
// itself (with health and a body on "Aliados", which is also the layer it
// heals on); it searches for someone to heal only when a test raises the rate.
class VornakInputControllerIATest : public BotTest {
 public:
  // These raw pointers refer to components held by the world object, so they are good only until
  // that object is destroyed. The members shoot and healer stay null when Partes leaves those
  // parts out.
  struct Bot : CuerpoBot {
    VornakInputController* shoot = nullptr;
    LumelleHealer* healer = nullptr;
    SaludEntidad* salud = nullptr;
    VornakInputControllerIA* ia = nullptr;
  };
  struct Partes {
    bool agente = true, shooter = true, healer = true;
  };

  // The order matters here. Components and their settings come first, then the object enters the
  // world, so that start-up finds the references already filled. The wound comes last, because the
  // start of the health component fills it up again.
  Bot bot(Partes partes) {
    Bot b;
    static_cast<CuerpoBot&>(b) = cuerpoBot("Lumelle", {0, 0, 0}, kCapaAliados, partes.agente);
    GameObject& o = *b.objeto;
    b.salud = &o.addComponent<SaludEntidad>();
    b.salud->saludMaxima = 1000;
    o.addComponent<SphereCollider>().radius = 0.5f;
    if (partes.shooter) {
      b.shoot = &o.addComponent<VornakInputController>();
      b.shoot->puntoDisparo = b.boca->handle();
      b.shoot->briselOriginal.object = plantilla->handle();
      b.shoot->tiempoEntreDisparos = 0.25f;
      b.shoot->municionMaxima = 40;
      b.shoot->animator = handleOf(b.anim);
    }
    if (partes.healer) b.healer = &o.addComponent<LumelleHealer>();
    b.ia = &o.addComponent<VornakInputControllerIA>();
    b.ia->targetLayer = LayerMask::of(kCapaZombies);
    b.ia->layerObjetivosCurables = LayerMask::of(kCapaAliados);
    b.ia->layerObjetoPatrulla = LayerMask::of(kCapaObstaculo);
    b.ia->probabilidadBuscarCuracionPorSegundo = 0;
    world().enter(o);
    herir(*b.salud, 500);  // wounded: it must still never heal itself
    return b;
  }
  Bot bot() { return bot(Partes{}); }
  // A wounded ally far from full.
  GameObject& herido(const glm::vec3& pos) {
    // With 100 of 1000 left there are 900 points to restore, so the beam still has work to do when
    // a test looks at it many frames later.
    GameObject& a = amigo("Herido", pos, 1000);
    herir(*a.getComponent<SaludEntidad>(), 100);
    return a;
  }
  // Health at `vida` from now on (its start, which fills it, has run).
  static void herir(SaludEntidad& s, float vida) {
    // Without this, the pending start would run in the first frame and overwrite the value set
    // below.
    s.ensureStarted();
    s.saludActual = vida;
  }
  // A rate per second, so a frame gets its share of it: 1000 makes the search certain in a frame
  // of 1 ms or longer.
  static constexpr float kBuscaSiempre = 1000;
};

TEST_F(VornakInputControllerIATest, StartTakesTheShooterOverAndDrawsTheFirstBurst) {
  Bot b = bot();
  frames(1);
  EXPECT_TRUE(b.ia->enabled());
  EXPECT_FALSE(b.shoot->EsControladoPorJugador());
  EXPECT_FLOAT_EQ(b.agente->stoppingDistance, 0.1f);
  EXPECT_FLOAT_EQ(b.agente->speed, 3);
  EXPECT_FLOAT_EQ(b.ia->rangoCuracionIA(), 10);
}

// Shows that healing and fighting run side by side. The enemy is 6 units ahead and the ally 3
// units to the side, so the facing tells which of the two the bot aims at, while the ally's health
// and the shot count show that neither job blocks the other.
TEST_F(VornakInputControllerIATest, AnEnemyInRangeAndAnAllyToHeal_ItFiresStandsAndTheBeamGoesOn) {
  Bot b = bot();
  b.ia->probabilidadBuscarCuracionPorSegundo = kBuscaSiempre;
  const glm::vec3 donde = b.objeto->transform().position();
  GameObject& aliado = herido(donde + glm::vec3(-3, 0, 0));
  zombi("Z", donde + glm::vec3(0, 0, 6));  // between the critical and the attack distance
  frames(64);
  EXPECT_EQ(b.ia->ObjetivoCuracion(), &aliado.transform());
  EXPECT_TRUE(b.healer->EstaCurandoIA());
  EXPECT_GT(vidaDe(aliado), 100) << "healed";
  EXPECT_GE(disparos(), 3) << "the enemy is fought meanwhile";
  EXPECT_TRUE(b.agente->isStopped);
  EXPECT_LT(horizontal(b.objeto->transform().position(), donde), 0.05f) << "no walk toward the enemy";
  EXPECT_FALSE(b.anim->getBool("isWalking"));
  // A z part above 0.95 means within about 18 degrees of straight ahead; turning to the ally would
  // bring it close to 0.
  EXPECT_GT(b.objeto->transform().forward().z, 0.95f) << "aiming at the enemy, not the ally";
  EXPECT_EQ(b.salud->saludActual, 500) << "never itself";
}

// The beam must already be on before the magazine is emptied by hand, which is why its state is
// asserted first. One frame later the reload has begun, the beam is off, the burst is at zero and
// the agent stands.
TEST_F(VornakInputControllerIATest, AReloadCancelsTheHeal) {
  Bot b = bot();
  b.ia->probabilidadBuscarCuracionPorSegundo = kBuscaSiempre;
  frames(1);
  herido(b.objeto->transform().position() + glm::vec3(-3, 0, 0));
  frames(4);
  ASSERT_TRUE(b.healer->EstaCurandoIA());
  b.shoot->municionActual = 0;
  frames(1);
  EXPECT_TRUE(b.shoot->EstaRecargando());
  EXPECT_FALSE(b.healer->EstaCurandoIA()) << "the reload stopped the beam";
  EXPECT_EQ(b.ia->BriselsRestantes(), 0) << "and emptied the burst";
  EXPECT_TRUE(b.agente->isStopped);
}

// The first half leaves the bot as the sole wounded body in reach, so a search that failed to
// exclude itself would show up as a target or as health above 500. The second half adds a full
// ally at 2 units and wounded ones at 7 and 5; the one at 5 wins although it stands behind the
// bot, so distance decides and not facing.
TEST_F(VornakInputControllerIATest, ItNeverHealsItselfAndPicksTheNearestOtherWounded) {
  Bot b = bot();
  b.ia->probabilidadBuscarCuracionPorSegundo = kBuscaSiempre;
  frames(32);
  EXPECT_EQ(b.ia->ObjetivoCuracion(), nullptr) << "itself is the only wounded one in reach";
  EXPECT_FALSE(b.healer->EstaCurandoIA());
  EXPECT_EQ(b.salud->saludActual, 500);

  const glm::vec3 donde = b.objeto->transform().position();
  GameObject& lleno = amigo("Lleno", donde + glm::vec3(0, 0, 2), 100);  // nearer, but full
  GameObject& lejos = herido(donde + glm::vec3(0, 0, 7));
  GameObject& cerca = herido(donde + glm::vec3(0, 0, -5));
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoCuracion(), &cerca.transform());
  EXPECT_EQ(vidaDe(lleno), 100);
  (void)lejos;
  frames(16);
  EXPECT_EQ(b.salud->saludActual, 500);
}

// The ally stands 12 units away, beyond the healing range of 10, so it becomes the target without
// the beam starting and the bot walks towards it. That leaves a frame in which the target can
// become full before a heal begins.
TEST_F(VornakInputControllerIATest, AnAllyFoundWoundedButFullByTheNextFrameIsDroppedUnhealed) {
  Bot b = bot();
  b.ia->probabilidadBuscarCuracionPorSegundo = kBuscaSiempre;
  frames(1);
  const glm::vec3 donde = b.objeto->transform().position();
  GameObject& aliado = herido(donde + glm::vec3(0, 0, 12));  // in sight, out of the beam's reach
  frames(1);
  ASSERT_EQ(b.ia->ObjetivoCuracion(), &aliado.transform());
  EXPECT_FALSE(b.healer->EstaCurandoIA());
  EXPECT_LT(horizontal(b.agente->destination(), aliado.transform().position()), 1e-3f) << "walking to the ally";
  // With the search off, the target can be cleared only by the check on the one already held, not
  // by a new search.
  b.ia->probabilidadBuscarCuracionPorSegundo = 0;
  SaludEntidad& s = *aliado.getComponent<SaludEntidad>();
  s.saludActual = s.saludMaxima;
  frames(1);
  EXPECT_EQ(b.ia->ObjetivoCuracion(), nullptr);
  EXPECT_FALSE(b.healer->EstaCurandoIA());
}

TEST_F(VornakInputControllerIATest, BurstsHoldThreeToSixShotsAndPauseTwoSeconds) {
  Bot b = bot();
  // At 0.25 s per shot, 60 s allow about 240 shots at the very most, so 1000 rounds last the whole
  // run and no reload cuts a burst short.
  b.shoot->municionMaxima = 1000;
  zombi("Z", glm::vec3(0, 0, 6));
  while (ahora() < 60) frames(1);
  const std::vector<double>& t = DisparoContado::tiempos();
  ASSERT_GT(t.size(), 20u);
  // The first shot opens the first burst, so counting starts at 1 and the loop starts with the
  // second shot.
  std::vector<int> rafagas{1};
  for (std::size_t i = 1; i < t.size(); ++i) {
    const double hueco = t[i] - t[i - 1];
    // Shots fall on frames, so a gap inside a burst can be up to one frame longer than 0.25 s.
    // Anything longer counts as a pause and must then last at least 2 s; a gap in between fails
    // the test.
    if (hueco < 0.25 + kDt + 1e-6) {
      EXPECT_GE(hueco, 0.25 - 1e-6) << "shots " << i << " spaced by the shooter's interval";
      ++rafagas.back();
    } else {
      EXPECT_GE(hueco, 2 - 1e-6) << "the pause after a burst";
      rafagas.push_back(1);
    }
  }
  rafagas.pop_back();  // the last may still be running
  for (int n : rafagas) {
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 6);
  }
  // A burst of six takes about 1.25 s plus the pause and one of three about 0.5 s plus the pause,
  // so 60 s hold roughly 18 to 24 bursts, enough for both ends of the range to turn up.
  EXPECT_EQ(*std::max_element(rafagas.begin(), rafagas.end()), 6) << "the most is included";
  EXPECT_EQ(*std::min_element(rafagas.begin(), rafagas.end()), 3);
}

TEST_F(VornakInputControllerIATest, AScatteredShotTurnsByUpTo15DegreesOfPitchAndOfYaw) {
  struct Caso {
    float fallo;
    float maximo;  // degrees off the straight line to the target
  } casos[] = {{0, 0.01f}, {1, 21.3f}};  // 15° each way: at most 21.2° off in all
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "miss chance " << caso.fallo);
    Bot b = bot();
    b.ia->probabilidadFalloDisparo = caso.fallo;
    b.shoot->municionMaxima = 1000;
    GameObject& z = zombi("Z", glm::vec3(0, 0, 6));
    while (disparos() < 24 && ahora() < 120) frames(1);
    ASSERT_GE(disparos(), 24);
    const glm::vec3 recta = glm::normalize(z.transform().position() - b.boca->position());
    int desviados = 0;
    for (const glm::vec3& d : DisparoContado::direcciones()) {
      // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives
      // NaN, so it is clamped first.
      const float grados = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(d), recta), -1.f, 1.f)));
      EXPECT_LE(grados, caso.maximo);
      if (grados > 0.5f) ++desviados;
    }
    if (caso.fallo == 1) {
      // Both random angles may happen to be near zero, so up to four of the first 24 shots may
      // pass as straight even when each one is scattered.
      EXPECT_GE(desviados, 20) << "nearly every shot scattered";
    } else {
      EXPECT_EQ(desviados, 0);
    }
    // Both cases share one world. The old bot and zombie must be gone, and the shot record empty,
    // before the next case counts its own 24 shots.
    world().destroy(*b.objeto);
    world().destroy(z);
    frames(1);
    DisparoContado::tiempos().clear();
    DisparoContado::direcciones().clear();
  }
}

TEST_F(VornakInputControllerIATest, LeavingAttackRangeEmptiesTheBurst) {
  Bot b = bot();
  // The upper limit is 6 as well, so the burst size is no longer random. It has to be set before
  // the first frame, as the burst is drawn at start.
  b.ia->minBriselsPorRafaga = 6;
  GameObject& z = zombi("Z", glm::vec3(0, 0, 6));
  while (disparos() == 0 && ahora() < 1) frames(1);
  EXPECT_EQ(b.ia->BriselsRestantes(), 5) << "the burst drawn at start, its first shot fired";
  // At 12 units the zombie is out of attack range, and one frame there drops the five shots still
  // due instead of keeping them for its return.
  z.transform().setPosition(b.objeto->transform().position() + glm::vec3(0, 0, 12));
  frames(1);
  EXPECT_EQ(b.ia->BriselsRestantes(), 0);
}

TEST_F(VornakInputControllerIATest, ASoftStopLeavesAnAgentStillOnItsWay) {
  Bot b = bot();
  frames(1);
  const glm::vec3 donde = b.objeto->transform().position();
  GameObject& z = zombi("Z", donde + glm::vec3(0, 0, 13));  // beyond attack range: walk up to it
  // The agent needs a few frames to get its path and set off; the two assertions below make sure
  // it is really walking before the zombie moves closer.
  frames(8);
  ASSERT_TRUE(b.agente->hasPath());
  ASSERT_FALSE(b.agente->isStopped);
  // Now within attack range: a soft stop, which a walking agent ignores.
  z.transform().setPosition(b.objeto->transform().position() + glm::vec3(0, 0, 6));
  frames(1);
  EXPECT_FALSE(b.agente->isStopped) << "still travelling its path";
  EXPECT_TRUE(b.anim->getBool("isWalking"));
}

TEST_F(VornakInputControllerIATest, DesactivarIAStopsAgentBeamAndFlags) {
  Bot b = bot();
  b.ia->probabilidadBuscarCuracionPorSegundo = kBuscaSiempre;
  herido(glm::vec3(-3, 0, 0));
  zombi("Z", glm::vec3(0, 0, 6));
  frames(4);
  ASSERT_TRUE(b.healer->EstaCurandoIA());
  // The beam, the agent and the flags are checked straight after the call with no frame between,
  // so the shutdown has to take effect at once.
  b.ia->DesactivarIA();
  EXPECT_FALSE(b.healer->EstaCurandoIA());
  EXPECT_TRUE(b.agente->isStopped);
  for (const char* flag : {"isWalking", "isDisparandoMovimiento", "isDisparandoQuieto"})
    EXPECT_FALSE(b.anim->getBool(flag)) << flag;
  // Some shots may have been fired in the first four frames, so the later count is compared with
  // this one and not with zero.
  const int antes = disparos();
  frames(40);
  EXPECT_EQ(disparos(), antes);
}

}  // namespace
}  // namespace savia::test
