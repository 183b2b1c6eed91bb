// Recorded sessions: a run recorded with --record plays again headless from
// the file alone, frame for frame, as --hash-every shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"
#include "support/required.h"

namespace savia::e2e {
namespace {

const fs::path kScript = fs::path(SAVIA_TEST_DATA_DIR) / "input" / "demo.json";

// The "[HASH] FRAME HEX" lines of a run's output, in order.
std::vector<std::string> hashLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[HASH] ", 0) == 0) lines.push_back(line);
  return lines;
}

class ReplayTest : public E2eTest {
 public:
  RunResult replay(const fs::path& recording, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--input", recording.string(), "--hash-every", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return run(args);
  }
};

// The recording holds the seed, the scene, each frame's duration and each
// event in the frame it took effect; the replay needs no other option.
TEST_F(ReplayTest, AHeadlessRecordingReplaysFromTheFileAlone) {
  const fs::path rec = dir() / "sesion.json";
  RunResult original = run({"--headless", "--scene", "Demo", "--seed", "9", "--dt", "0.02", "--frames", "150", "--input",
                            kScript.string(), "--record", rec.string(), "--hash-every", "1"});
  ASSERT_EQ(original.exit, 0) << original.err;
  const auto expected = hashLines(original.out);
  ASSERT_EQ(expected.size(), 150u);
  EXPECT_EQ(expected[0].rfind("[HASH] 1 ", 0), 0u) << expected[0];

  const nlohmann::json doc = nlohmann::json::parse(slurp(rec));
  EXPECT_EQ(doc["seed"], 9);
  EXPECT_EQ(doc["scene"], "Demo");
  ASSERT_EQ(doc["frameTimes"].size(), 150u);
  EXPECT_FLOAT_EQ(doc["frameTimes"][0].get<float>(), 0.02f);
  const std::string events = doc["events"].dump();
  EXPECT_NE(events.find(R"({"action":"down","frame":30,"key":"Space"})"), std::string::npos) << events;
  EXPECT_NE(events.find(R"({"action":"up","frame":31,"key":"Space"})"), std::string::npos) << "a press is a down and an up";
  EXPECT_NE(events.find(R"({"action":"down","frame":75,"key":"E"})"), std::string::npos) << "t 1.5 at 0.02 s a frame";

  RunResult again = replay(rec);
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(hashLines(again.out), expected) << "no --seed, --dt, --frames or --scene: all come from the file";
  EXPECT_EQ(again.out, original.out) << "the log too";

  // The hashes follow the state: another seed places the clones elsewhere.
  RunResult otherSeed = run({"--headless", "--scene", "Demo", "--seed", "10", "--dt", "0.02", "--frames", "150",
                             "--input", kScript.string(), "--hash-every", "50"});
  ASSERT_EQ(otherSeed.exit, 0) << otherSeed.err;
  const auto other = hashLines(otherSeed.out);
  ASSERT_EQ(other.size(), 3u);
  EXPECT_EQ(other[0].substr(0, 10), expected[49].substr(0, 10));
  EXPECT_NE(other[2], expected[149]);
}

TEST_F(ReplayTest, ABadRecordingIsRefusedWithItsPlace) {
  const fs::path rec = dir() / "mala.json";
  std::ofstream(rec) << R"({"seed": -1, "frameTimes": [0.02, 0], "events": [], "semilla": 3})";
  RunResult r = replay(rec);
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find(rec.string() + ":1:64: /semilla: unknown key \"semilla\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(rec.string() + ":1:10: /seed: expected a whole number from 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(rec.string() + ":1:35: /frameTimes/1: expected a frame duration in seconds, above 0 and at most 1"),
            std::string::npos)
      << r.err;
}

// A windowed session under a virtual display: its frames last what the
// machine took, its events come from the window and a script; the headless
// replay reaches the same state in every frame.
TEST_F(ReplayTest, AWindowedSessionReplaysHeadlessToTheSameHashesFrameForFrame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) SAVIA_SKIP_OR_FAIL("xvfb-run is not installed");
  const fs::path rec = dir() / "ventana.json";
  RunResult windowed =
      run({"--scene", "Demo", "--seed", "4", "--frames", "120", "--windowed", "--resolution", "640x480", "--input",
           kScript.string(), "--record", rec.string(), "--hash-every", "1"},
          {"env", "LSAN_OPTIONS=suppressions=" + (fs::path(SAVIA_TEST_DATA_DIR).parent_path() / "lsan.supp").string() +
                      ":print_suppressions=0",
           "xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
  ASSERT_EQ(windowed.exit, 0) << windowed.err << windowed.out.substr(0, 2000);
  ASSERT_EQ(windowed.out.find("se ejecuta sin ventana"), std::string::npos) << "the run had its window";
  const auto expected = hashLines(windowed.out);
  ASSERT_EQ(expected.size(), 120u);

  const nlohmann::json doc = nlohmann::json::parse(slurp(rec));
  ASSERT_EQ(doc["frameTimes"].size(), 120u);
  EXPECT_EQ(doc["events"][0].dump(), R"({"frame":1,"screen":[640,480]})");

  RunResult again = replay(rec);
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(hashLines(again.out), expected);
}

}  // namespace
}  // namespace savia::e2e
