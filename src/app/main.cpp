/*
 * Turns the arguments into a parsed command line and hands it to a check, a headless run or a
 * windowed run, whose exit code becomes the program's.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/check.h"
#include "app/command_line.h"
#include "app/runner.h"
#include "app/windowed_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = savia::parseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "savia: %s\n%s", error.c_str(), savia::usageText().c_str());
    return savia::kExitBadCommandLine;
  }
  if (cl->help) {
    std::fputs(savia::usageText().c_str(), stdout);
    return savia::kExitOk;
  }
  // An installed game reads the assets installed beside it.
  if (cl->assetsDir.empty()) cl->assetsDir = savia::installedAssetsDir().string();
  // A check wins over --headless; the assets folder is settled first, as the runners take it from
  // cl.
  if (!cl->check.empty()) return savia::runCheck(*cl);
  return cl->headless ? savia::runHeadless(*cl) : savia::runWindowed(*cl);
}
