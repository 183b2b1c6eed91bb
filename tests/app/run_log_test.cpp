// Where a run's log lines go: the console, --log-file and a windowed run's
// own file in the user's state folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "platform/core/world.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

// Sets (or clears) an environment variable for one test and restores it.
class ScopedEnv {
 public:
  // Only the name's pointer is kept, so the name must outlive the object (the tests pass
  // literals). The value is needed just during construction, because setenv copies it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string: setenv may invalidate the pointer getenv returned. An
    // empty old_ means the variable was unset, which is not the same as set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// find in the checks.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(RunLogTest, TheStateFolderComesFromXdgStateHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  // An empty XDG_STATE_HOME counts as unset and falls back to HOME; with neither variable there is
  // no path at all.
  const Case cases[] = {
      {"/tmp/estado", "/home/ana", "/tmp/estado/savia/savia.log"},
      {nullptr, "/home/ana", "/home/ana/.local/state/savia/savia.log"},
      {"", "/home/ana", "/home/ana/.local/state/savia/savia.log"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.string());
    // Both guards end with each pass of the loop, so every case starts from the real environment.
    ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultLogPath(), c.expected);
  }
}

class RunLogFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test runs side by side out of each other's folder. The folder is only
    // cleared here, not created: a test that needs it beforehand makes it itself.
    dir = fs::temp_directory_path() / ("savia-run-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(RunLogFileTest, AWindowedRunWritesTheFullLogToTheStateFolderAndShowsOnlyProblems) {
  ScopedEnv xdg("XDG_STATE_HOME", dir.c_str());
  WorldOptions o;
  o.headless = true;
  World world(o);
  CommandLine cl;
  // The third argument asks for the windowed behaviour; the world itself stays headless, so no
  // display is needed.
  ASSERT_EQ(openLogFile(world, cl, true), kExitOk);
  EXPECT_EQ(world.log().consoleLevel(), LogLevel::Warning);
  world.log().debug("Vida zombie: {0}", 3);
  world.log().info("Oleada {0}", 1);
  world.log().warning("Aviso");
  // Read while the world is still alive, so the lines must already have reached the file and not
  // wait for its destruction.
  const std::string file = slurp(dir / "savia" / "savia.log");
  EXPECT_NE(file.find("[DEBUG] Vida zombie: 3\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[INFO] Oleada 1\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[WARN] Aviso\n"), std::string::npos) << file;
}

TEST_F(RunLogFileTest, AHeadlessRunPrintsFromInfoUpAndMakesNoFileOfItsOwn) {
  ScopedEnv xdg("XDG_STATE_HOME", dir.c_str());
  WorldOptions o;
  o.headless = true;
  World world(o);
  CommandLine cl;
  cl.logFile = (dir / "pedido.log").string();
  // The asked-for log goes straight into this folder, which SetUp left missing.
  fs::create_directories(dir);
  ASSERT_EQ(openLogFile(world, cl), kExitOk);
  EXPECT_EQ(world.log().consoleLevel(), LogLevel::Info);
  world.log().debug("Vida zombie: {0}", 3);
  EXPECT_FALSE(fs::exists(dir / "savia")) << "only windowed runs keep a log of their own";
  EXPECT_NE(slurp(dir / "pedido.log").find("[DEBUG] Vida zombie: 3\n"), std::string::npos)
      << "the asked-for file gets every line";
}

TEST_F(RunLogFileTest, AStateFolderThatCannotBeMadeCostsOnlyTheFile) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, leaving a regular file. No folder can
  // be made beneath it, even by a user with full rights.
  std::ofstream(dir / "ocupado") << "a file where the folder should go";
  ScopedEnv xdg("XDG_STATE_HOME", (dir / "ocupado").c_str());
  WorldOptions o;
  o.headless = true;
  World world(o);
  world.log().setConsole(false);
  CommandLine cl;
  EXPECT_EQ(openLogFile(world, cl, true), kExitOk) << "the run goes on without its file";
  EXPECT_TRUE(fs::is_regular_file(dir / "ocupado"));
}

TEST_F(RunLogFileTest, AnInstalledBinaryFindsTheAssetsBesideIt) {
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "share" / "savia" / "assets");
  // The binary is never created: the lookup works from its path alone, going from bin to the
  // sibling share folder, and project.json decides whether the folder counts.
  EXPECT_EQ(installedAssetsDir(dir / "bin" / "savia"), fs::path()) << "no project file, no assets";
  std::ofstream(dir / "share" / "savia" / "assets" / "project.json") << "{}";
  EXPECT_EQ(installedAssetsDir(dir / "bin" / "savia"), dir / "share" / "savia" / "assets");
}

}  // namespace
}  // namespace savia::test
