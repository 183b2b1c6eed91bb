/*
 * Runs the Durvik bot frame by frame in a test yard and checks its clocks, its firing cadence, its
 * stand-still reload, its mine planting and its back-off speed. The fixture's bot() builds the
 * hero, fills in the shooter, mine and bot components, and enters the object into the world only
 * then, so the first frame already sees the final settings. Tests then place a zombie, step the
 * frames and read the results from the components, the recorded shots and the count of mine
 * clones.
 */
#include <gtest/gtest.h>

#include "bots/bot_fixture.h"
#include "bots/durvik_shoot_ia.h"
#include "bots/vornak_shoot_ia.h"
#include "heroes/nodrinmine_spawn.h"

namespace savia::test {
namespace {

constexpr float kDt = kDtBot;

// A Durvik driven by DurvikShootIA at the origin of the yard, facing +Z: the
// hero shooter (0.25 s between its own shots) and the mine ability, which
// plants on the ground below a point ahead of it.
class DurvikShootIATest : public BotTest {
 public:
  struct Bot : VornakDeBot {
    DurvikShootIA* ia = nullptr;
    NodrinmineSpawn* minas = nullptr;
  };

  Bot bot(const glm::vec3& pos = {0, 0, 0}) {
    // The ground and the mine original are made once per test, on the first call, so a second bot
    // shares them. The original is inactive and named "Mina", which keeps it apart from the
    // "Mina(Clone)" objects that minasPlantadas() counts.
    if (!mina_) {
      suelo();
      mina_ = &world().createObject("Mina");
      mina_->setActive(false);
    }
    Bot b;
    static_cast<VornakDeBot&>(b) = vornakDeBot("Durvik", pos, kCapaAliados);
    GameObject& o = *b.objeto;
    GameObject& punto = world().createDetached("PuntoMina");
    punto.transform().setParent(&o.transform(), false);
    // The local position is relative to the bot, so the planting point sits half a unit up and 1.2
    // ahead and turns with it.
    punto.transform().setLocalPosition({0, 0.5f, 1.2f});
    b.minas = &o.addComponent<NodrinmineSpawn>();
    b.minas->nodrinminePrefab.object = mina_->handle();
    b.minas->puntoInstanciacion = punto.transform().handle();
    b.minas->capasDeInstanciacion = LayerMask::of(kCapaSuelo);
    b.minas->limiteMinasCargadas = 2;
    b.ia = &o.addComponent<DurvikShootIA>();
    b.ia->targetLayer = LayerMask::of(kCapaZombies);
    b.ia->layerObjetoPatrulla = LayerMask::of(kCapaObstaculo);
    // Both chances start at zero, so a test sees no random miss and no mine unless it raises the
    // chance itself.
    b.ia->probabilidadFalloDisparo = 0;
    b.ia->probabilidadInstanciarMina = 0;
    world().enter(o);
    return b;
  }
  int minasPlantadas() { return vivos("Mina(Clone)"); }

 private:
  GameObject* mina_ = nullptr;
};

TEST_F(DurvikShootIATest, StartTakesTheShooterOverAndStartsItsClocksNow) {
  frames(3);
  Bot b = bot();
  // A long-past time stands in for an old clock. The check below passes only if the bot's start
  // overwrites it with the current time.
  b.shoot->tiempoUltimoDisparo = -100;
  frames(1);
  EXPECT_FALSE(b.shoot->EsControladoPorJugador());
  EXPECT_FLOAT_EQ(b.agente->speed, 3);
  EXPECT_FLOAT_EQ(b.agente->stoppingDistance, 0);
  EXPECT_NEAR(b.shoot->tiempoUltimoDisparo, ahora(), 1e-5) << "the shooter's clock set once at start";
  EXPECT_NEAR(b.ia->SiguienteDisparo(), ahora(), 1e-5);
}

TEST_F(DurvikShootIATest, ShotsComeOnTheBotsOwnCadenceWhateverTheShootersInterval) {
  Bot b = bot();
  frames(1);
  const int municion = b.shoot->municionActual;
  zombi("Z", b.objeto->transform().position() + glm::vec3(0, 0, 6));
  const float antes = b.shoot->tiempoUltimoDisparo;
  while (ahora() < 1.6) frames(1);
  // Four shots at 0.5 s span 1.5 s and fit in the 1.6 s window, while a fifth would need 2 s. At
  // the shooter's own 0.25 s there would be more than four.
  ASSERT_EQ(disparos(), 4) << "one every 0.5 s, the shooter's 0.25 s notwithstanding";
  for (int i = 1; i < disparos(); ++i)
    EXPECT_NEAR(DisparoContado::tiempos()[i] - DisparoContado::tiempos()[i - 1], 0.5, kDt + 1e-6);
  EXPECT_EQ(b.shoot->municionActual, municion - 4);
  EXPECT_EQ(b.shoot->tiempoUltimoDisparo, antes) << "the shooter's own clock is not touched";
}

TEST_F(DurvikShootIATest, AMissFiresNothingButStillUsesTheHalfSecondSlot) {
  Bot b = bot();
  b.ia->probabilidadFalloDisparo = 1;
  frames(1);
  const int municion = b.shoot->municionActual;
  zombi("Z", b.objeto->transform().position() + glm::vec3(0, 0, 6));
  frames(1);
  const double fallo = ahora();
  EXPECT_EQ(disparos(), 0);
  EXPECT_EQ(b.shoot->municionActual, municion) << "a skipped shot spends nothing";
  EXPECT_NEAR(b.ia->SiguienteDisparo(), fallo + 0.5, 1e-5);

  b.ia->probabilidadFalloDisparo = 0;
  // The loop goes on only while the next frame still ends before the slot does, so the single
  // frame after it is the one that must fire. The 1e-6 absorbs rounding in the summed frame times.
  while (ahora() + kDt < fallo + 0.5 - 1e-6) {
    frames(1);
    ASSERT_EQ(disparos(), 0) << "nothing before the slot is over";
  }
  frames(1);
  EXPECT_EQ(disparos(), 1);
  EXPECT_NEAR(DisparoContado::tiempos()[0], fallo + 0.5, 1e-5);
}

TEST_F(DurvikShootIATest, ItStandsThroughAReloadEvenWithAZombieAtTwo) {
  Bot b = bot();
  frames(1);
  const glm::vec3 donde = b.objeto->transform().position();
  zombi("Z", donde + glm::vec3(0, 0, 2));
  b.shoot->municionActual = 0;
  // The flag is raised by hand so that the checks in the loop prove the bot lowers it, not merely
  // that it was never set.
  b.anim->setBool("isWalking", true);
  frames(1);
  ASSERT_TRUE(b.shoot->EstaRecargando());
  EXPECT_TRUE(b.agente->isStopped);
  frames(1);
  int tramos = 0;
  while (b.shoot->EstaRecargando()) {
    ASSERT_TRUE(b.agente->isStopped) << "frame " << tramos;
    ASSERT_FALSE(b.anim->getBool("isWalking")) << "frame " << tramos;
    ASSERT_EQ(disparos(), 0);
    frames(1);
    ++tramos;
  }
  // A reload that ended at once would skip the loop and its checks, so a minimum number of frames
  // is required.
  EXPECT_GT(tramos, 10);
  EXPECT_LT(horizontal(b.objeto->transform().position(), donde), 0.05f) << "no back-off during the reload";
  frames(3);
  EXPECT_FALSE(b.agente->isStopped) << "backing off once the magazine is full";
  EXPECT_FLOAT_EQ(b.agente->speed, 4.5f);
}

TEST_F(DurvikShootIATest, MinesArePlantedOnlyWhileAttackingAndOnlyWithCharges) {
  Bot b = bot();
  b.ia->probabilidadInstanciarMina = 1000;  // an attempt every attacking frame
  frames(1);
  GameObject& z = zombi("Z", b.objeto->transform().position() + glm::vec3(0, 0, 12));  // seen, not attacked
  frames(10);
  EXPECT_EQ(minasPlantadas(), 0) << "beyond attack range";
  // Moving the same zombie from 12 to 6 brings it into attack range, and the very next frame
  // plants the first mine.
  z.transform().setPosition(b.objeto->transform().position() + glm::vec3(0, 0, 6));
  frames(1);
  EXPECT_EQ(minasPlantadas(), 1);
  frames(20);
  // The bot attempts a mine in each of these frames, yet the count stops at 2 because
  // limiteMinasCargadas is 2 and no charge is left.
  EXPECT_EQ(minasPlantadas(), 2) << "no once-only limit, but no more than the charges";
  EXPECT_EQ(b.minas->minasActuales, 0);
}

// The Vornak bot backs off at its escape speed even to a raw flee point; the
// Durvik bot walks there at its walking speed.
TEST_F(DurvikShootIATest, AFailedFleeSearchBacksOffAtWalkingSpeed) {
  struct Caso {
    const char* bot;
    float velocidad;
  } casos[] = {{"DurvikShootIA", 3}, {"VornakShootIA", 4.5f}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.bot);
    // Off the yard, so no mesh point is within 5 of the flee point.
    const glm::vec3 fuera{52, 0, 0};
    NavMeshAgent* agente = nullptr;
    if (std::string(caso.bot) == "DurvikShootIA") {
      agente = bot(fuera).agente;
    } else {
      VornakDeBot v = vornakDeBot("Vornak", fuera, kCapaAliados);
      auto& ia = v.objeto->addComponent<VornakShootIA>();
      ia.targetLayer = LayerMask::of(kCapaZombies);
      ia.probabilidadLanzarQuibberMientrasAtaca = 0;
      world().enter(*v.objeto);
      agente = v.agente;
    }
    // At 2 units the zombie is close enough to make either bot back off. Only the speed is
    // compared, 3 against 4.5, since the flee point itself has no mesh near it.
    GameObject& z = zombi("Z", fuera + glm::vec3(0, 0, 2));
    frames(1);
    EXPECT_FLOAT_EQ(agente->speed, caso.velocidad);
    // Bot and zombie are removed before the next case, which builds its own pair at the same spot.
    world().destroy(agente->gameObject());
    world().destroy(z);
    frames(1);
  }
}

}  // namespace
}  // namespace savia::test
