/*
 * Checks how the hero bots behave when a part they depend on is missing, and how many target
 * searches a fighting one makes. Each test builds a body outside the world, adds the hero
 * components and the bot, and only then enters it, so that the bot starts with its final set of
 * parts. Frames are then stepped with a zombie in reach, and the bot's target, the shots, the log
 * or the search counter tell what it did.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bots/bot_fixture.h"
#include "bots/durvik_shoot_ia.h"
#include "bots/vornak_input_controller_ia.h"
#include "bots/vornak_shoot_ia.h"
#include "heroes/lumelle_healer.h"
#include "heroes/vornak_input_controller.h"

namespace savia::test {
namespace {

class BotDeHeroeTest : public BotTest {};

constexpr const char* kSinAgente = "NavMeshAgent no encontrado. ¡La IA no podrá moverse!";
constexpr const char* kFaltaComponente =
    "Falta un componente requerido (NavMeshAgent, VornakInputController o LumelleHealer). ¡IA desactivada!";

// Every bot that needs a part it lacks says so once at start, switches
// itself off and never acts, with a zombie right in front of it.
TEST_F(BotDeHeroeTest, AMissingPartIsOneStartErrorAndTheBotStaysOff) {
  world().log().setCapture(true);
  // The three flags say which parts the body gets, bot adds the component under test, and error is
  // the one message expected.
  struct Caso {
    const char* nombre;
    bool agente, shooter, healer;
    std::function<Component&(GameObject&)> bot;
    const char* error;
  } casos[] = {
      {"Vornak bot without agent", false, true, false,
       [](GameObject& o) -> Component& { return o.addComponent<VornakShootIA>(); }, kSinAgente},
      {"Durvik bot without agent", false, true, false,
       [](GameObject& o) -> Component& { return o.addComponent<DurvikShootIA>(); }, kSinAgente},
      {"touch bot without agent", false, true, true,
       [](GameObject& o) -> Component& { return o.addComponent<VornakInputControllerIA>(); }, kFaltaComponente},
      {"touch bot without shooter", true, false, true,
       [](GameObject& o) -> Component& { return o.addComponent<VornakInputControllerIA>(); }, kFaltaComponente},
      {"touch bot without healer", true, true, false,
       [](GameObject& o) -> Component& { return o.addComponent<VornakInputControllerIA>(); }, kFaltaComponente},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Cleared for each case, so the count of 1 cannot include an earlier bot's message.
    world().log().clearCapture();
    CuerpoBot c = cuerpoBot("Bot", {0, 0, 0}, kCapaAliados, caso.agente);
    GameObject& o = *c.objeto;
    // Compares pointers, not text: it works because the table stores this very constant. It picks
    // out the touch bot, whose shooter is a VornakInputController; the others get a VornakShoot.
    const bool tactil = caso.error == kFaltaComponente;
    if (caso.shooter && tactil) {
      auto& s = o.addComponent<VornakInputController>();
      s.puntoDisparo = c.boca->handle();
      s.briselOriginal.object = plantilla->handle();
    } else if (caso.shooter) {
      auto& s = o.addComponent<VornakShoot>();
      s.puntoDisparo = c.boca->handle();
      s.briselOriginal.object = plantilla->handle();
    }
    if (caso.healer) o.addComponent<LumelleHealer>();
    // An unchecked cast: each function in the table must return a component derived from
    // BotDeHeroe.
    auto& bot = static_cast<BotDeHeroe&>(caso.bot(o));
    bot.targetLayer = LayerMask::of(kCapaZombies);
    world().enter(o);
    GameObject& z = zombi("Z", {0, 0, 5});
    // 40 frames of 1/32 s are 1.25 s in front of a target.
    frames(40);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, caso.error), 1);
    EXPECT_FALSE(bot.enabled());
    // The shot count is reset only in SetUp, so zero here covers all cases so far.
    EXPECT_EQ(disparos(), 0);
    EXPECT_EQ(bot.ObjetivoActual(), nullptr);
    world().destroy(o);
    world().destroy(z);
    // The next case uses the same spots, so a frame is run after the old body and zombie are
    // destroyed.
    frames(1);
  }
}

// Without its shooter a Vornak or Durvik bot keeps its agent but decides nothing.
TEST_F(BotDeHeroeTest, WithoutAShooterTheVornakAndDurvikBotsDoNothing) {
  struct Caso {
    const char* nombre;
    std::function<BotDeHeroe&(GameObject&)> bot;
  } casos[] = {
      {"Vornak", [](GameObject& o) -> BotDeHeroe& { return o.addComponent<VornakShootIA>(); }},
      {"Durvik", [](GameObject& o) -> BotDeHeroe& { return o.addComponent<DurvikShootIA>(); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CuerpoBot c = cuerpoBot("Bot", {0, 0, 0}, kCapaAliados);
    BotDeHeroe& bot = caso.bot(*c.objeto);
    bot.targetLayer = LayerMask::of(kCapaZombies);
    world().enter(*c.objeto);
    GameObject& z = zombi("Z", {0, 0, 5});
    frames(20);
    // Unlike a bot without its agent, this one stays enabled; it just picks no target and asks for
    // no path.
    EXPECT_TRUE(bot.enabled());
    EXPECT_EQ(bot.ObjetivoActual(), nullptr);
    EXPECT_FALSE(c.agente->hasPath());
    world().destroy(*c.objeto);
    world().destroy(z);
    frames(1);
  }
}

// The per-frame search is one sphere query per bot while it fights.
TEST_F(BotDeHeroeTest, AFightingBotMakesOneSearchAFrame) {
  VornakDeBot v = vornakDeBot("Vornak", {0, 0, 0}, kCapaAliados);
  auto& ia = v.objeto->addComponent<VornakShootIA>();
  ia.targetLayer = LayerMask::of(kCapaZombies);
  // With no chance of throwing the bomb, the fight consists of shooting alone.
  ia.probabilidadLanzarQuibberMientrasAtaca = 0;
  world().enter(*v.objeto);
  // Five rows of eight, x from -4 to 3 and z from 6 to 10: zombie 13 stands at (1, 0, 7). A search
  // per zombie instead of per frame would show at once in the count.
  for (int i = 0; i < 40; ++i) zombi("Z", {static_cast<float>(i % 8) - 4, 0, 6 + static_cast<float>(i / 8)});
  frames(2);
  // The counter keeps running, so only the difference counts; the two frames before it keep
  // start-up out of the measurement.
  const std::uint64_t antes = bot::busquedasDeBots(world());
  frames(20);  // within its first magazine: no reload frame without a search
  // 20 frames are 0.625 s, at most three shots at 0.25 s apart.
  EXPECT_EQ(bot::busquedasDeBots(world()) - antes, 20u);
}

}  // namespace
}  // namespace savia::test
