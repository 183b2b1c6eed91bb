/*
 * Checks how Log turns a message into text and where the line goes: the console, the log file and
 * the in-memory capture. Placeholders are filled by position, and a format that cannot be filled
 * is kept as written. The three outputs are independent, so switching off the capture or raising
 * the console level leaves the file complete.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/core/log.h"

namespace savia::test {
namespace {

TEST(LogTest, PositionalPlaceholdersUseTheEngineTextForms) {
  Log log;
  log.setConsole(false);
  // write logs one message and text is the exact line the capture must then hold. Vector parts
  // have two decimals, and -0.125 lies halfway and becomes -0.12, while a lone 0.5f stays "0.5".
  struct Case {
    std::function<void()> write;
    std::string text;
  };
  const std::vector<Case> cases = {
      {[&] { log.info("Clon {0} creado en {1}", 3, glm::vec3(1, 2.5f, -0.125f)); }, "Clon 3 creado en (1.00, 2.50, -0.12)"},
      {[&] { log.info("{1} antes que {0}", "b", "a"); }, "a antes que b"},
      {[&] { log.info("{0} y {0}", 7); }, "7 y 7"},
      {[&] { log.info("activo: {0}, vida {1}", true, 0.5f); }, "activo: True, vida 0.5"},
      {[&] { log.info("plano {0}", glm::vec2(1, 2)); }, "plano (1.00, 2.00)"},
      {[&] { log.info("sin marcadores"); }, "sin marcadores"},
      {[&] { log.info("llaves {sueltas} {0}", 1); }, "llaves {sueltas} {0}"},  // a bad format is kept as written
      {[&] { log.info("falta {1}", 1); }, "falta {1}"},
  };
  for (const auto& c : cases) {
    // Leaves just this case's line, so captured()[0] is the one to compare.
    log.clearCapture();
    c.write();
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_EQ(log.captured()[0].text, c.text);
  }
}

TEST(LogTest, LevelsCaptureAndTheLogFileGetTaggedLines) {
  // The process id keeps test programs running at the same time from writing to one file.
  const auto file = std::filesystem::temp_directory_path() / ("savia-log-" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block ends the Log before the file is read back, so its output is finished by
    // then.
    Log log;
    log.setConsole(false);
    ASSERT_TRUE(log.openFile(file.string()));
    log.info("uno");
    log.warning("dos {0}", 2);
    log.error("tres");
    // Matches part of the text, since the line is "dos 2", but the level must agree as well.
    EXPECT_EQ(log.countCaptured(LogLevel::Warning, "dos"), 1);
    EXPECT_EQ(log.countCaptured(LogLevel::Error, "dos"), 0);
    EXPECT_TRUE(log.hasCaptured("tres"));
    log.setCapture(false);
    log.info("cuatro");
    EXPECT_FALSE(log.hasCaptured("cuatro"));
    EXPECT_FALSE(log.openFile("/no/existe/aqui.log"));
    EXPECT_EQ(log.countCaptured(LogLevel::Warning, "No se pudo abrir el archivo de registro /no/existe/aqui.log"), 0)
        << "capture is off";
  }
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  // "cuatro" is here although the capture was off, and the failed openFile left no line in this
  // file.
  EXPECT_EQ(ss.str(), "[INFO] uno\n[WARN] dos 2\n[ERROR] tres\n[INFO] cuatro\n");
  std::filesystem::remove(file);
}

// The console shows lines from its least level up; the file and the capture
// take all of them, debug lines too.
TEST(LogTest, TheConsoleLevelFiltersOnlyTheConsole) {
  const auto file = std::filesystem::temp_directory_path() / ("savia-log-level-" + std::to_string(::getpid()) + ".txt");
  // Starts before the Log exists, so whatever it prints is collected.
  testing::internal::CaptureStdout();
  {
    Log log;
    ASSERT_TRUE(log.openFile(file.string()));
    log.debug("detalle {0}", 1);
    log.info("uno");
    // Applies from here on: "uno" has already been printed, and "dos" is now held back from the
    // console. "detalle 1" was below the starting level.
    log.setConsoleLevel(LogLevel::Warning);
    log.info("dos");
    log.warning("tres");
    log.error("cuatro");
    EXPECT_EQ(log.countCaptured(LogLevel::Debug, "detalle 1"), 1);
    EXPECT_TRUE(log.hasCaptured("dos"));
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[INFO] uno\n[WARN] tres\n[ERROR] cuatro\n");
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "[DEBUG] detalle 1\n[INFO] uno\n[INFO] dos\n[WARN] tres\n[ERROR] cuatro\n");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace savia::test
