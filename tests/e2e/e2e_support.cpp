/*
 * Runs the game as a child process through the shell and collects its exit code and output, or
 * loads a scene into a World inside the test process. Both ways keep their files in the folder
 * that SetUp makes and TearDown deletes. The other functions search the collected text and the
 * parsed dumps; a pointer returned by a dump lookup points into the dump, so the dump must outlive
 * it.
 */
#include "e2e/e2e_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace savia::e2e {
namespace {

// An inner quote closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s', which the shell reads as one word.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void E2eTest::SetUp() {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() /
         (std::string("savia-e2e-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  // Names of parameterised tests contain slashes, so the path can be several levels deep and every
  // level has to be made.
  fs::create_directories(dir_);
}

void E2eTest::TearDown() {
  // The world goes first because its preferences folder lies inside the one deleted next.
  world_.reset();
  fs::remove_all(dir_);
}

World& E2eTest::cargarEscena(const std::string& escena) {
  WorldOptions o;
  o.assetsDir = SAVIA_ASSETS_DIR;
  o.prefsDir = dir_ / ("prefs-" + escena);
  o.headless = true;
  o.seed = 1;
  // Without this reset the new world would be built while the old one still exists, since the
  // assignment destroys the old one last.
  world_.reset();
  world_ = std::make_unique<World>(o);
  world_->log().setConsole(false);
  EXPECT_TRUE(world_->service<SceneService>().loadSceneNow(escena)) << escena;
  return *world_;
}

RunResult E2eTest::run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper) {
  std::string cmd = "env XDG_CONFIG_HOME=" + quote((dir_ / "config").string());
  for (auto& w : wrapper) cmd += " " + quote(w);
  cmd += " " + quote(SAVIA_BINARY);
  for (auto& a : args) cmd += " " + quote(a);
  // Each run in a test overwrites these two files; earlier results stay valid because RunResult
  // holds copies of the text.
  const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
  cmd += " </dev/null >" + quote(out.string()) + " 2>" + quote(err.string());
  const int status = std::system(cmd.c_str());
  RunResult r;
  // Both branches agree on a crash: a shell that outlives the game exits with 128 plus the signal
  // number itself, and the sum covers a shell that was replaced by it. Signal 11 gives 139 either
  // way.
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

::testing::AssertionResult enOrden(const std::string& out, std::initializer_list<const char*> lineas) {
  std::size_t desde = 0;
  for (const char* linea : lineas) {
    const std::size_t at = out.find(linea, desde);
    if (at == std::string::npos)
      return ::testing::AssertionFailure() << "missing or out of order: " << linea << "\n" << out;
    // Searching on from one past the last match means an entry listed twice needs two occurrences
    // in the output.
    desde = at + 1;
  }
  return ::testing::AssertionSuccess();
}

const nlohmann::json* objeto(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  ADD_FAILURE() << "the dump has no object \"" << path << "\"";
  return nullptr;
}

const nlohmann::json* componente(const nlohmann::json& objeto, const std::string& type) {
  for (const auto& c : objeto["components"])
    if (c["type"] == type) return &c;
  ADD_FAILURE() << "\"" << objeto["path"].get<std::string>() << "\" has no " << type;
  return nullptr;
}

std::vector<std::string> conComponente(const nlohmann::json& dump, const std::string& type) {
  std::vector<std::string> out;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == type) {
        out.push_back(o["path"].get<std::string>());
        // An object with two components of the type is still listed once.
        break;
      }
  return out;
}

}  // namespace savia::e2e
