// A run killed while it flushes its settings must leave the old file or the
// new one, never a half-written one; a save it reported done is never lost,
// and the temporary file a kill leaves is gone at the next start.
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

// In the child: count up for ever, writing two keys that always agree, and
// tell the parent through `aviso` each count whose save returned.
[[noreturn]] void escribirSinFin(const fs::path& dir, int aviso) {
  Log log;
  log.setConsole(false);
  log.setCapture(false);
  Prefs p(dir, log);
  int n = p.getInt("Contador", 0);
  for (;;) {
    ++n;
    p.setInt("Contador", n);
    p.setInt("Copia", n);
    if (!p.save()) ::_exit(1);
    if (::write(aviso, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
  }
}

// The last count the child reported saved (0 if none); reads until the
// child's end of the pipe is closed.
int ultimoAviso(int lectura) {
  int ultimo = 0, n = 0;
  while (::read(lectura, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) ultimo = n;
  return ultimo;
}

int temporales(const fs::path& dir) {
  int n = 0;
  std::error_code ec;  // no folder yet: the writer was killed before its first save
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().starts_with("prefs.json.tmp.")) ++n;
  return n;
}

TEST(PrefsCrashTest, KillingAWriterMidFlushLeavesTheOldOrTheNewFile) {
  // A kill is a process's end, not the machine's: what the writer handed the
  // system stays, so a memory-backed folder (where a sync costs nothing) shows
  // the same as a disk in a fraction of the time.
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / ("savia-prefs-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::mt19937 azar(20);
  // Microseconds before the kill: from before the first save to a few saves in.
  std::uniform_int_distribution<int> espera(0, 3000);
  int ultimo = 0;
  long guardados = 0;  // saves the writers reported done
  // At least 1,000 kills and 1,000 saves (bounded, should saves be slow here).
  for (int vuelta = 0; vuelta < 1000 || (guardados < 1000 && vuelta < 3000); ++vuelta) {
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      ::close(tubo[0]);
      escribirSinFin(dir, tubo[1]);
    }
    ::close(tubo[1]);
    ::usleep(static_cast<useconds_t>(espera(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "round " << vuelta << ": the writer stopped on its own (a save failed)";
    const int avisado = ultimoAviso(tubo[0]);
    ::close(tubo[0]);
    if (avisado > 0) guardados += avisado - ultimo;
    ASSERT_LE(temporales(dir), 1) << "round " << vuelta;

    Log log;
    log.setConsole(false);
    Prefs leido(dir, log);
    const int contador = leido.getInt("Contador", 0);
    ASSERT_GE(contador, avisado) << "round " << vuelta << ": a save reported done was lost";
    ASSERT_EQ(temporales(dir), 0) << "round " << vuelta << ": the killed save's temporary file is removed at start";
    ASSERT_TRUE(log.captured().empty()) << "round " << vuelta << ": " << log.captured().front().text;
    ASSERT_FALSE(fs::exists(dir / "prefs.json.corrupt")) << "round " << vuelta;
    ASSERT_EQ(leido.getInt("Copia", 0), contador) << "round " << vuelta << ": both keys come from one write";
    ASSERT_GE(contador, ultimo) << "round " << vuelta << ": a kill never goes back past a finished write";
    ultimo = contador;
  }
  EXPECT_GE(guardados, 1000) << "the kills fell among at least 1,000 saves";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace savia::test
