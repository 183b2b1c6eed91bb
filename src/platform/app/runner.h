#pragma once
#include "platform/app/command_line.h"

namespace savia {

inline constexpr const char* kDefaultScene = "Demo";
inline constexpr double kDefaultHeadlessSeconds = 10.0;

// Exit codes of the game.
enum ExitCode : int { kExitOk = 0, kExitBadCommandLine = 2, kExitSceneFailed = 3, kExitDumpFailed = 4 };

// Runs the frame loop with a fixed frame time, no window and no sound device.
int runHeadless(const CommandLine& commandLine);

}  // namespace savia
