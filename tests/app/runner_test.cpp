// End-to-end runs of the built game binary in headless mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"

namespace savia::test {
namespace {

using e2e::RunResult;
using e2e::slurp;
namespace fs = std::filesystem;

const fs::path kData = SAVIA_TEST_DATA_DIR;

// Runs of the game binary with a private configuration folder, so no test
// touches the user's preferences; `dir` is the test's scratch folder.
class RunnerTest : public e2e::E2eTest {
 public:
  void SetUp() override {
    E2eTest::SetUp();
    // The member hides the base method of the same name, so the tests write dir / "x"; it is set
    // after the base SetUp has run.
    dir = E2eTest::dir();
  }
  fs::path dir;
};

// Runs a and b differ only in the name of their dump; c changes the seed as well. Comparing a with
// c shows that the seed really reaches the game, which equal runs alone could not.
TEST_F(RunnerTest, TheSameSeedAndInputGiveTheSameOutputAndDumpByteForByte) {
  const std::string script = (kData / "input" / "demo.json").string();
  auto runWith = [&](const std::string& seed, const std::string& dump) {
    // 420 frames at 60 a second are 7 s of game time, long enough for six clones.
    return run({"--headless", "--scene", "Demo", "--frames", "420", "--seed", seed, "--input", script, "--dump",
                (dir / dump).string()});
  };
  RunResult a = runWith("9", "a.json");
  RunResult b = runWith("9", "b.json");
  RunResult c = runWith("10", "c.json");
  ASSERT_EQ(a.exit, 0) << a.err;
  ASSERT_EQ(b.exit, 0) << b.err;
  ASSERT_EQ(c.exit, 0) << c.err;
  // These two lines prove that the clones appeared and the input script was played, so the equal
  // outputs below are not those of two idle runs.
  EXPECT_NE(a.out.find("Clon 6 creado en"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("Tecla Space pulsada en el fotograma 30"), std::string::npos) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(slurp(dir / "a.json"), slurp(dir / "b.json"));
  // Two empty dumps would also compare equal.
  EXPECT_FALSE(slurp(dir / "a.json").empty());
  EXPECT_NE(a.out, c.out) << "another seed places the clones elsewhere";
  EXPECT_NE(slurp(dir / "a.json"), slurp(dir / "c.json"));
}

// (Without --scene the game opens the project's start scene: tests/e2e/flow_test.cpp.)
TEST_F(RunnerTest, WithoutATimeTheHeadlessRunPlaysTenSeconds) {
  // Neither a frame count nor a time is given, so the length is the default one: the ninth clone
  // and the fifth heartbeat at 10.00 s must be there, the tenth clone must not.
  RunResult r = run({"--headless", "--scene", "Demo"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_NE(r.out.find("[INFO] Clon 1 creado en"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[INFO] Clon 1 se destruye a los 3.53 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[INFO] Clon 9 creado en"), std::string::npos);
  EXPECT_EQ(r.out.find("Clon 10 creado"), std::string::npos) << "the tenth clone would come after 10 s";
  EXPECT_NE(r.out.find("[INFO] Latido 5 a los 10.00 s de juego\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[INFO] Han pasado 10 s sin escala"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "config" / "savia" / "prefs.json")) << "the demo changes no preference";
}

TEST_F(RunnerTest, FrameStatsReportTheLoadTheFirstFrameAndTheFrameTimesOnlyWhenAsked) {
  RunResult r = run({"--headless", "--scene", "Demo", "--frames", "30", "--frame-stats"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("[INFO] Escena \"Demo\" cargada en "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[INFO] Primer fotograma a los "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Tiempos de fotograma: mediana "), std::string::npos) << r.out;
  // The summary's count must equal the 30 frames asked for.
  EXPECT_NE(r.out.find(" ms (30 fotogramas)\n"), std::string::npos) << r.out;

  // The same run without the flag is the control: the lines found above must come from
  // --frame-stats and not from every headless run.
  RunResult plain = run({"--headless", "--scene", "Demo", "--frames", "30"});
  ASSERT_EQ(plain.exit, 0) << plain.err;
  // The load line carries a measured time, which changes from run to run and would spoil the
  // byte-for-byte comparison of outputs.
  EXPECT_EQ(plain.out.find("cargada en"), std::string::npos) << "a plain headless log stays the same on every run";
  EXPECT_EQ(plain.out.find("Tiempos de fotograma"), std::string::npos);
}

TEST_F(RunnerTest, ABadCommandLineExitsWithTwoAndSaysWhy) {
  // Each case pairs arguments with a stretch that stderr must contain. Mistakes in the options
  // themselves are followed by the usage text. For input files the message starts with the path
  // and, when the content is wrong, adds line, column and the place inside the JSON, as in ":4:13:
  // /events/0/key". "nan" and "1e-40" are there because number parsers accept them as numbers, so
  // a check for plain syntax would let them through.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--headless", "--nope"}, "savia: unknown option \"--nope\"\nusage: savia"},
      {{"--headless", "--frames", "x"}, "savia: --frames needs a whole number, not \"x\"\nusage: savia"},
      {{"--headless", "--input", (kData / "input" / "no-existe.json").string()},
       "savia: " + (kData / "input" / "no-existe.json").string() + ": cannot be read"},
      {{"--headless", "--input", (kData / "input" / "tecla_desconocida.json").string()},
       "savia: " + (kData / "input" / "tecla_desconocida.json").string() + ":4:13: /events/0/key: unknown key name"},
      {{"--headless", "--input", (kData / "input" / "accion_no_texto.json").string()},
       "savia: " + (kData / "input" / "accion_no_texto.json").string() +
           ":1:48: /events/0/action: expected \"down\", \"up\" or \"press\""},
      {{"--headless", "--log-file", (dir / "no" / "hay" / "carpeta.log").string()},
       "savia: cannot open the log file " + (dir / "no" / "hay" / "carpeta.log").string()},
      {{"--headless", "--seconds", "nan"}, "savia: --seconds needs a number of seconds, not \"nan\"\nusage: savia"},
      {{"--headless", "--dt", "1e-40"}, "savia: --dt needs seconds from 0.0001 to 1, not \"1e-40\"\nusage: savia"},
      {{"--headless", "--scene", ""}, "savia: --scene needs a scene name or path\nusage: savia"},
  };
  for (const auto& [args, message] : cases) {
    // Names the arguments in any failure below, since all the cases share the same checks.
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = run(args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Clon"), std::string::npos) << "nothing ran";
  }
  RunResult help = run({"--help"});
  EXPECT_EQ(help.exit, 0);
  // rfind with position 0 can only match at the very start, so this is a prefix test. Help that
  // was asked for goes to stdout with exit code 0, while the errors above go to stderr with 2.
  EXPECT_EQ(help.out.rfind("usage: savia", 0), 0u) << help.out;
}

TEST_F(RunnerTest, AnUnknownOrBrokenSceneExitsWithThree) {
  // Two ways to fail share exit code 3: a name that matches no scene, and a file that exists but
  // names a layer that does not. In the first, stderr carries the short "savia:" line and stdout
  // the log's [ERROR] line.
  RunResult unknown = run({"--headless", "--scene", "NoHay", "--frames", "1"});
  EXPECT_EQ(unknown.exit, 3);
  EXPECT_NE(unknown.err.find("savia: the scene \"NoHay\" cannot be loaded"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.out.find("[ERROR] La escena \"NoHay\" no existe en"), std::string::npos) << unknown.out;

  const std::string broken = (kData / "assets" / "scenes" / "Rota.json").string();
  RunResult bad = run({"--headless", "--assets", (kData / "assets").string(), "--scene", broken, "--frames", "1"});
  EXPECT_EQ(bad.exit, 3);
  EXPECT_NE(bad.out.find("[ERROR] " + broken + ":4:30: /objects/1/layer: the layer \"NoExiste\" does not exist"),
            std::string::npos)
      << bad.out;
}

TEST_F(RunnerTest, AnInputScriptPressesKeysInTheirFrames) {
  // 40 frames leave room for the last event, in frame 30.
  RunResult r = run({"--headless", "--assets", (kData / "assets").string(), "--scene", "Teclas", "--frames", "40", "--input",
               (kData / "input" / "teclas.json").string(), "--log-file", (dir / "log.txt").string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string expected =
      "[INFO] Tecla Space pulsada en el fotograma 3\n"
      "[INFO] Tecla Escape pulsada en el fotograma 5\n"   // held from 5 to 10: pressed once
      "[INFO] Tecla Escape pulsada en el fotograma 12\n"
      "[INFO] Tecla E pulsada en el fotograma 30\n";      // t = 0.5 s at 60 frames a second
  // The whole output is compared, not searched, so one extra log line from the scene or the engine
  // fails the test too.
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(slurp(dir / "log.txt"), expected) << "the log file gets the same lines";
}

TEST_F(RunnerTest, TheDumpHoldsPathsFlagsLayersPosesAndComponentFields) {
  const fs::path dump = dir / "dump.json";
  // 120 frames of 0.025 s are 3.0 s of game time; the time, the mill's angle and the number of
  // clones below all follow from it.
  RunResult r = run({"--headless", "--scene", "Demo", "--frames", "120", "--dt", "0.025", "--dump", dump.string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto doc = nlohmann::json::parse(slurp(dump));
  EXPECT_EQ(doc["scene"], "Demo");
  EXPECT_EQ(doc["frames"], 120);
  EXPECT_NEAR(doc["time"].get<double>(), 3.0, 1e-5);
  // Indexed by path so the checks do not depend on the order of the dump. Two objects with the
  // same path would leave only the later one.
  std::map<std::string, nlohmann::json> byPath;
  for (auto& o : doc["objects"]) byPath[o["path"].get<std::string>()] = o;
  for (const char* path : {"Molino", "Molino/Aspas", "Generador", "Reloj", "Teclado", "Suelo", "Oculto", "Clon 1", "Clon 2",
                           "Clon 1/Cabeza"})
    EXPECT_TRUE(byPath.count(path)) << path;
  EXPECT_FALSE(byPath.count("Clon 3")) << "the third clone comes at about 3.03 s";

  // Looking up a path with [] adds a null entry when it is missing, which is why presence is
  // tested with count first.
  const auto& molino = byPath["Molino"];
  EXPECT_EQ(molino["layer"], 10);
  EXPECT_EQ(molino["activeSelf"], true);
  EXPECT_EQ(molino["activeInHierarchy"], true);
  EXPECT_EQ(molino["tag"], "Untagged");
  EXPECT_NEAR(molino["rotation"][1].get<double>(), 90.0, 0.01) << "30 degrees a second for 3 s";
  // Fatal on a wrong size, because the next lines index the first component.
  ASSERT_EQ(molino["components"].size(), 1u);
  EXPECT_EQ(molino["components"][0]["type"], "Girador");
  EXPECT_EQ(molino["components"][0]["enabled"], true);
  EXPECT_EQ(molino["components"][0]["fields"]["gradosPorSegundo"], nlohmann::json::parse("[0.0, 30.0, 0.0]"));

  EXPECT_EQ(byPath["Suelo"]["layer"], 12);
  EXPECT_EQ(byPath["Generador"]["position"], nlohmann::json::parse("[0.0, 0.0, 6.0]"));
  EXPECT_EQ(byPath["Generador"]["components"][0]["fields"]["plantilla"], "templates/ClonDemo.json");
  // An inactive object is still written to the dump, with both flags false.
  EXPECT_EQ(byPath["Oculto"]["activeSelf"], false);
  EXPECT_EQ(byPath["Oculto"]["activeInHierarchy"], false);
  EXPECT_EQ(byPath["Clon 1"]["layer"], 9);
  // 2.5 is exact in binary and can be compared directly; the head's height of 1.6 is not and needs
  // a tolerance.
  EXPECT_EQ(byPath["Clon 1"]["components"][1]["fields"]["retraso"], 2.5);
  EXPECT_NEAR(byPath["Clon 1/Cabeza"]["position"][1].get<double>(), 1.6, 1e-5);
}

TEST_F(RunnerTest, ADumpThatCannotBeWrittenExitsWithFour) {
  // The parent folders do not exist and the run must not pass over that: it ends with 4, a code of
  // its own beside 2 for bad arguments and 3 for scenes.
  const std::string target = (dir / "no" / "hay" / "dump.json").string();
  RunResult r = run({"--headless", "--frames", "2", "--dump", target});
  EXPECT_EQ(r.exit, 4);
  EXPECT_NE(r.err.find("savia: cannot write the dump to " + target), std::string::npos) << r.err;
}

// A log file that takes no lines (a full disk) loses the run's record: the
// run says so and fails rather than exit 0.
TEST_F(RunnerTest, ALogFileThatLosesLinesExitsWithSevenAndSaysWhy) {
  // Linux's /dev/full opens normally and fails each write with "no space left". The run therefore
  // gets past opening its log, which would have ended with code 2, and fails only when lines are
  // written.
  ASSERT_TRUE(fs::exists("/dev/full"));
  RunResult r = run({"--headless", "--scene", "Demo", "--frames", "120", "--log-file", "/dev/full"});
  EXPECT_EQ(r.exit, 7);
  // An exact match: the failure is reported once, however many lines were lost.
  EXPECT_EQ(r.err, "savia: cannot write the log file /dev/full: No space left on device\n");
}

}  // namespace
}  // namespace savia::test
