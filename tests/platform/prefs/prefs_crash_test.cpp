// A run killed while it flushes its settings must leave the old file or the
// new one, never a half-written one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

// In the child: count up for ever, writing two keys that always agree.
[[noreturn]] void escribirSinFin(const fs::path& dir) {
  Log log;
  log.setConsole(false);
  log.setCapture(false);
  Prefs p(dir, log);
  int n = p.getInt("Contador", 0);
  for (;;) {
    ++n;
    p.setInt("Contador", n);
    p.setInt("Copia", n);
    p.save();
  }
}

TEST(PrefsCrashTest, KillingAWriterMidFlushLeavesTheOldOrTheNewFile) {
  const fs::path dir = fs::temp_directory_path() / ("savia-prefs-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::mt19937 azar(20);
  std::uniform_int_distribution<int> espera(0, 1500);  // microseconds before the kill
  int ultimo = 0;
  for (int vuelta = 0; vuelta < 1000; ++vuelta) {
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) escribirSinFin(dir);
    ::usleep(static_cast<useconds_t>(espera(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);

    Log log;
    log.setConsole(false);
    Prefs leido(dir, log);
    const int contador = leido.getInt("Contador", 0);
    ASSERT_TRUE(log.captured().empty()) << "round " << vuelta << ": " << log.captured().front().text;
    ASSERT_FALSE(fs::exists(dir / "prefs.json.corrupt")) << "round " << vuelta;
    ASSERT_EQ(leido.getInt("Copia", 0), contador) << "round " << vuelta << ": both keys come from one write";
    ASSERT_GE(contador, ultimo) << "round " << vuelta << ": a kill never goes back past a finished write";
    ultimo = contador;
  }
  EXPECT_GT(ultimo, 0) << "the writers got some flushes done";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace savia::test
