// The examples of docs/command-line.md run as written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

using e2e::slurp;

// Wraps a path for the shell in single quotes. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The first block fenced with `fence` ("```json\n", "```\n") after the
// heading `section`.
std::string exampleAfter(const std::string& doc, const std::string& section, const std::string& fence = "```json\n") {
  // A missing heading or fence gives an empty string, which the callers' checks then catch. The
  // search is not limited to the section: without a block of its own, a later section's block is
  // returned.
  const auto at = doc.find(section);
  if (at == std::string::npos) return "";
  const auto open = doc.find(fence, at);
  if (open == std::string::npos) return "";
  const auto close = doc.find("```", open + fence.size());
  if (close == std::string::npos) return "";
  // The text keeps its last line break, which counts when it is searched for in the game's output.
  return doc.substr(open + fence.size(), close - open - fence.size());
}

class DocsExamplesTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory;
    // leftovers under a reused id are removed first.
    dir = fs::temp_directory_path() / ("savia-docs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    doc = slurp(fs::path(SAVIA_TEST_DATA_DIR) / ".." / ".." / "docs" / "command-line.md");
    // A fatal failure here keeps the test body from running.
    ASSERT_FALSE(doc.empty());
  }
  void TearDown() override { fs::remove_all(dir); }

  // The game with a private configuration; returns its exit code.
  int run(const std::string& args, std::string& out) {
    // The arguments go in as they are, so callers must quote paths themselves. Input is empty, and
    // normal and error output share one file, so log messages can be searched together with the
    // rest.
    const std::string cmd = "env XDG_CONFIG_HOME=" + quote((dir / "config").string()) + " " + quote(SAVIA_BINARY) + " " +
                            args + " </dev/null >" + quote((dir / "out.txt").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = slurp(dir / "out.txt");
    // A run that did not end by a normal exit gives 128, so it cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  fs::path dir;
  std::string doc;
};

TEST_F(DocsExamplesTest, TheInputScriptExampleClicksAndActsOnWhatExists) {
  const std::string script = exampleAfter(doc, "## Input scripts");
  ASSERT_FALSE(script.empty());
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game reads it.
  std::ofstream(dir / "script.json") << script;
  const std::string command = "savia --headless --scene Zona1 --frames 190 --input SCRIPT.json";
  // Ties the arguments run below to the documented command: changing either one alone should fail
  // here.
  ASSERT_NE(doc.find(command), std::string::npos) << "the doc names the command it was written for";
  std::string out;
  ASSERT_EQ(run("--headless --scene Zona1 --frames 190 --input " + quote((dir / "script.json").string()), out), 0) << out;
  // An exit code of 0 does not show that every step of the script did something, so the output is
  // also searched for the messages that report a step without effect.
  EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
  EXPECT_EQ(out.find("sin efecto"), std::string::npos) << out;
  EXPECT_EQ(out.find("no tuvo efecto"), std::string::npos) << out;
  EXPECT_EQ(out.find("ninguna acción habilitada"), std::string::npos) << out;
}

TEST_F(DocsExamplesTest, TheDumpExampleIsWhatItsCommandWrites) {
  const auto example = nlohmann::json::parse(exampleAfter(doc, "## The dump"));
  ASSERT_NE(doc.find("savia --headless --scene Demo --frames 120 --dump OUT.json"), std::string::npos);
  std::string out;
  ASSERT_EQ(run("--headless --scene Demo --frames 120 --dump " + quote((dir / "dump.json").string()), out), 0) << out;
  const auto dump = nlohmann::json::parse(slurp(dir / "dump.json"));
  // Only the keys shown in the example are compared, so the dump may hold more at the top level.
  for (const auto& [key, value] : example.items())
    if (key != "objects") EXPECT_EQ(dump[key], value) << key;
  const auto& shown = example["objects"][0];
  const nlohmann::json* real = nullptr;
  for (const auto& o : dump["objects"])
    if (o["path"] == shown["path"]) real = &o;
  ASSERT_NE(real, nullptr);
  // The object itself must match in full, so a field added to the dump also needs adding to the
  // document.
  EXPECT_EQ(*real, shown) << "the example object as the run writes it";
}

TEST_F(DocsExamplesTest, TheAutoplaySummaryIsThatOfTheDefaultRun) {
  const std::string summary = exampleAfter(doc, "## Autoplay", "```\n");
  // Makes sure the block found is the battle summary before the longer run starts.
  ASSERT_NE(summary.find("== Resumen de la batalla =="), std::string::npos) << summary;
  std::string out;
  ASSERT_EQ(run("--headless --autoplay", out), 0) << out;
  // The block must appear unbroken in the output, which requires the default run to give the same
  // battle each time.
  EXPECT_NE(out.find(summary), std::string::npos) << "the run printed:\n" << out;
}

}  // namespace
}  // namespace savia::test
