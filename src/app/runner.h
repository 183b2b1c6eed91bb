#pragma once
#include <string>

#include "app/command_line.h"

namespace savia {

class World;

inline constexpr double kDefaultHeadlessSeconds = 10.0;

// Exit codes of the game.
enum ExitCode : int {
  kExitOk = 0,
  kExitBadCommandLine = 2,
  kExitSceneFailed = 3,
  kExitDumpFailed = 4,
  kExitScreenshotFailed = 5,
  kExitCheckFailed = 6,
};

// Runs the frame loop with a fixed frame time, no window and no sound device.
int runHeadless(const CommandLine& commandLine);

// The parts of a fixed-frame-time run that headless runs and screenshots
// share. Each returns kExitOk or the exit code to stop with (after printing
// why on standard error).
int openLogFile(World& world, const CommandLine& commandLine);
int loadScriptAndScene(World& world, const CommandLine& commandLine);
// The scene named on the command line, else the project's start scene;
// empty (after saying why on standard error) when there is neither.
std::string sceneToOpen(const World& world, const CommandLine& commandLine);
long fixedRunFrames(const CommandLine& commandLine);
int writeDumpIfAsked(World& world, const CommandLine& commandLine);

}  // namespace savia
