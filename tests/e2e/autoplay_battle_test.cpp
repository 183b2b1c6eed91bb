// The default battle played by its bots, through the built game binary.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/e2e_support.h"

namespace savia::e2e {
namespace {

// Fixed seed and a coarse frame time keep the whole battle to a few seconds
// of wall time; the bound on game time is generous on purpose.
constexpr const char* kLimite = "600";
// The zone opens under its loading cover for this many seconds.
constexpr double kPortada = 2;

class AutoplayBattleTest : public E2eTest {};

TEST_F(AutoplayBattleTest, TheBotsClearTheThreeWavesAndTheSummarySaysSo) {
  RunResult r = run({"--headless", "--scene", "Zona1", "--autoplay", "--dt", "0.05", "--seed", "1", "--seconds", kLimite});
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 2000);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << "no error line in the battle's log";

  // The wave lines come in order and the completion line after the last one.
  ASSERT_TRUE(enOrden(r.out, {"[INFO] Autoplay: comienza la oleada 1", "[INFO] Autoplay: oleada 1 superada",
                           "[INFO] Autoplay: comienza la oleada 2", "[INFO] Autoplay: oleada 2 superada",
                           "[INFO] Autoplay: comienza la oleada 3", "[INFO] Autoplay: oleada 3 superada",
                           "[INFO] ¡Juego completado!",              "== Resumen de la batalla ==",
                           "Escena:            Zona1",               "Resultado:         ¡Juego completado!",
                           "Oleadas superadas: 3 de 3"}));
  EXPECT_EQ(r.out.find("comienza la oleada 4"), std::string::npos);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Zombis: +([0-9]+) soltados, ([0-9]+) eliminados")));
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_EQ(m[1], m[2]) << "every released zombie was killed before the game was complete";
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Tiempo de juego: +([0-9.]+) s \\(([0-9]+) fotogramas\\)")));
  const double tiempo = std::stod(m[1]);
  // Three waves with their 8 s pauses cannot be done in less; the run ends
  // by itself, 2 s after completion, well before the bound.
  EXPECT_GT(tiempo, 20.0);
  EXPECT_LT(tiempo, 400.0);
  // The loading cover's frames go by with game time standing still.
  EXPECT_NEAR(std::stod(m[2]) * 0.05 - kPortada, tiempo, 0.06);
}

TEST_F(AutoplayBattleTest, TheZoneOneBattleHasItsDirectorAndThreeHeroes) {
  const fs::path dump = dir() / "dump.json";
  RunResult r = run({"--headless", "--scene", "Zona1", "--frames", "3", "--dump", dump.string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto doc = nlohmann::json::parse(slurp(dump));
  EXPECT_EQ(doc["scene"], "Zona1");
  EXPECT_EQ(conComponente(doc, "Oleadas").size(), 1u);
  EXPECT_EQ(conComponente(doc, "VornakShoot").size(), 3u);
}

TEST_F(AutoplayBattleTest, ABattleCutShortByTheBoundIsReportedUnfinished) {
  // 6 s of frames: the 2 s under the cover, then 4 s of battle.
  RunResult r = run({"--headless", "--scene", "Zona1", "--autoplay", "--dt", "0.05", "--seconds", "6"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("Resultado:         sin terminar (se acabó el tiempo)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Oleadas superadas: 0 de 3"), std::string::npos);
  EXPECT_NE(r.out.find("Tiempo de juego:   4.0 s (120 fotogramas)"), std::string::npos) << r.out;
}

TEST_F(AutoplayBattleTest, ASceneWithoutABattleEndsAtOnceWithAWarning) {
  RunResult r = run({"--headless", "--autoplay", "--scene", "Demo"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("[WARN] Autoplay: la escena \"Demo\" no tiene ni director de oleadas ni héroes; no hay batalla"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Resultado:         no había batalla en la escena"), std::string::npos);
  EXPECT_NE(r.out.find("(1 fotograma)"), std::string::npos) << "it stops after the first frame";
}

}  // namespace
}  // namespace savia::e2e
