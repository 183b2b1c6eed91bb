/*
 * Runs the Prefs store against real files: values are set, saved and read back by another store on
 * the same folder, while the folder's listing and bytes are compared with what should be there.
 * The fixture gives a test its own folder and a quiet log whose captured errors are counted.
 * Failure cases are laid out on disk (leftover temporary files, a blocked name, damaged content)
 * before the step that must cope with them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so a
// caller that cares must check existence separately.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sorted because directory iteration has no defined order. This overload of the iterator throws if
// the folder does not exist.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class PrefsTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the same test at the same time out of each other's folder.
    dir = fs::temp_directory_path() / (std::string("savia-prefs-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    log.setConsole(false);
  }
  void TearDown() override {
    std::error_code ec;
    // A test that stops early may leave the folder read-only, which would block the removal. The
    // error codes are ignored because some tests never create the folder.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  void write(const std::string& text) {
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before a store opens it.
    std::ofstream(dir / "prefs.json", std::ios::binary) << text;
  }
  fs::path dir;
  Log log;
};

TEST_F(PrefsTest, ValuesSurviveIntoASecondStoreOnTheSameFolder) {
  {
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("CalidadTexturas", 2), 2) << "the fallback for a missing key";
    EXPECT_FALSE(p.hasKey("CalidadTexturas"));
    p.setInt("CalidadTexturas", 0);
    p.setInt("SensNormal", 150);
    p.setInt("Borrar", 1);
    p.deleteKey("Borrar");
    EXPECT_TRUE(p.hasKey("CalidadTexturas"));
    EXPECT_TRUE(p.save());
  }
  Prefs q(dir, log);
  EXPECT_EQ(q.getInt("CalidadTexturas", 2), 0);
  EXPECT_EQ(q.getInt("SensNormal"), 150);
  EXPECT_FALSE(q.hasKey("Borrar"));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"prefs.json"}) << "no temporary file is left behind";
  // The exact text fixes the file format: two-space indent, one key per line and a final newline.
  // "Borrar", set and then deleted before the save, leaves no trace.
  EXPECT_EQ(slurp(dir / "prefs.json"), "{\n  \"CalidadTexturas\": 0,\n  \"SensNormal\": 150\n}\n");
  EXPECT_TRUE(log.captured().empty());
}

// A save killed before its rename leaves "prefs.json.tmp.PID"; the next
// start removes those whose process is gone, and only those.
TEST_F(PrefsTest, TemporaryFilesOfKilledSavesAreRemovedAtStart) {
  fs::create_directories(dir);
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  int status = 0;
  // Waiting reaps the child; as a zombie its process id would still exist and its file would look
  // like one in use.
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  // Each name misses one condition for removal: the settings file itself, a live process (the
  // parent), no process id, an id that is not all digits, and another prefix.
  const std::vector<std::string> kept = {"prefs.json", "prefs.json.tmp." + std::to_string(::getppid()),  // alive
                                         "prefs.json.tmp.", "prefs.json.tmp.12x", "otro.tmp." + std::to_string(gone)};
  for (const auto& name : kept) std::ofstream(dir / name) << "{}";
  std::ofstream(dir / ("prefs.json.tmp." + std::to_string(gone))) << "{\"Medio\": ";

  Prefs p(dir, log);
  EXPECT_EQ(p.getInt("Medio", 4), 4);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(dir), expected);
  EXPECT_TRUE(log.captured().empty());
}

TEST_F(PrefsTest, SavingWithoutChangesWritesNothing) {
  Prefs p(dir, log);
  // Reading with a fallback must not store the fallback, or the save that follows would create the
  // folder.
  EXPECT_EQ(p.getInt("x", 1), 1);
  EXPECT_TRUE(p.save());
  EXPECT_FALSE(fs::exists(dir)) << "nothing changed: not even the folder is made";
  p.setInt("x", 1);
  EXPECT_TRUE(p.save());
  const auto written = fs::last_write_time(dir / "prefs.json");
  p.setInt("x", 1);  // same value: not a change
  EXPECT_TRUE(p.save());
  EXPECT_EQ(fs::last_write_time(dir / "prefs.json"), written);
}

// Writing fails: the old file must be intact, the failure reported, and the
// values kept so that a later save can still write them.
TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndIsReported) {
  write("{\"ResolucionIndex\": 3}");
  const std::string old = slurp(dir / "prefs.json");
  Prefs p(dir, log);
  p.setInt("ResolucionIndex", 5);

  // The temporary file's name is taken by a folder, so it cannot be created
  // (this works as root too, unlike a read-only folder).
  const fs::path blocker = dir / ("prefs.json.tmp." + std::to_string(::getpid()));
  // Made after the store was opened, so only the save meets the obstacle.
  fs::create_directories(blocker);
  EXPECT_FALSE(p.save());
  EXPECT_EQ(slurp(dir / "prefs.json"), old);
  EXPECT_EQ(log.countCaptured(LogLevel::Error, "No se pudieron guardar las preferencias en " + (dir / "prefs.json").string()), 1);
  fs::remove(blocker);

  // Root ignores permission bits, so a read-only folder would not make the save fail there.
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(p.save());
    EXPECT_EQ(slurp(dir / "prefs.json"), old);
    fs::permissions(dir, fs::perms::owner_all);
  }
  EXPECT_EQ(entries(dir), std::vector<std::string>{"prefs.json"});

  EXPECT_TRUE(p.save()) << "the change is still pending";
  EXPECT_EQ(Prefs(dir, log).getInt("ResolucionIndex"), 5);
  EXPECT_EQ(entries(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, ACorruptFileIsReportedOnceKeptAsideAndTreatedAsEmpty) {
  // Each text breaks a different rule: syntax, top-level type, value type, whole number, range
  // (99999999999 is above the int maximum 2147483647) and content at all.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"SensNormal\": 1"},
      {"not an object", "[1, 2, 3]"},
      {"a text value", "{\"SensNormal\": \"alto\"}"},
      {"a fraction", "{\"SensNormal\": 1.5}"},
      {"too big for an int", "{\"SensNormal\": 99999999999}"},
      {"empty file", ""},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(dir);
    log.clearCapture();
    write(text);
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("SensNormal", 100), 100);
    EXPECT_FALSE(p.hasKey("SensNormal"));
    // A second key is read so that an error logged per read, not per file, would make the count 2.
    EXPECT_EQ(p.getInt("SensZoom", 50), 50);
    EXPECT_EQ(log.countCaptured(LogLevel::Error, "El archivo de preferencias " + (dir / "prefs.json").string() + " está dañado"), 1)
        << "reported once, however often it is read";
    EXPECT_EQ(log.captured().size(), 1u);
    EXPECT_EQ(slurp(dir / "prefs.json.corrupt"), text) << "kept aside with its content intact";
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));

    p.setInt("SensZoom", 70);
    EXPECT_TRUE(p.save());
    EXPECT_EQ(Prefs(dir, log).getInt("SensZoom"), 70);
    EXPECT_EQ(slurp(dir / "prefs.json.corrupt"), text);
    // Still one message: the new save and the reopened store add none, even with the set-aside
    // file next to them.
    EXPECT_EQ(log.captured().size(), 1u);
  }
}

TEST_F(PrefsTest, TheDefaultFolderFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards `saved` only
  // tells whether the variable was set.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/config-de-prueba", 1);
  EXPECT_EQ(Prefs::defaultDir(), fs::path("/tmp/config-de-prueba/savia"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // An empty variable counts as unset and falls back to .config under the home folder; without
  // HOME there is nothing to compare with.
  if (const char* home = std::getenv("HOME"); home && *home) {
    EXPECT_EQ(Prefs::defaultDir(), fs::path(home) / ".config" / "savia");
  }
  if (saved)
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace savia::test
