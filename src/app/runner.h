#pragma once
#include "app/command_line.h"
#include "app/replay.h"

namespace savia {

class World;

inline constexpr const char* kDefaultScene = "Zona1";
inline constexpr double kDefaultHeadlessSeconds = 10.0;

// Exit codes of the game.
enum ExitCode : int {
  kExitOk = 0,
  kExitBadCommandLine = 2,
  kExitSceneFailed = 3,
  kExitDumpFailed = 4,
  kExitScreenshotFailed = 5,
  kExitCheckFailed = 6,
  kExitLogFailed = 7,
  kExitRecordFailed = 8,
};

// Runs the frame loop with a fixed frame time, no window and no sound device.
int runHeadless(const CommandLine& commandLine);

// The parts of a fixed-frame-time run that headless runs and screenshots
// share. Each returns kExitOk or the exit code to stop with (after printing
// why on standard error).
int openLogFile(World& world, const CommandLine& commandLine);
int loadScriptAndScene(World& world, const CommandLine& commandLine);
long fixedRunFrames(const CommandLine& commandLine);
int writeDumpIfAsked(World& world, const CommandLine& commandLine);
// kExitLogFailed (and why) when the log file lost lines: a full disk, /dev/full.
int checkLogFileWritten(World& world, const CommandLine& commandLine);

// Replays (docs/replay.md). As loadScriptAndScene; a recorded session's frame
// durations go to `frameTimes`.
int loadScriptAndScene(World& world, const CommandLine& commandLine, std::vector<float>& frameTimes);
// The scene a run started in, as a recording names it.
std::string startSceneOf(World& world, const CommandLine& commandLine);
int writeRecordingIfAsked(const std::optional<SessionRecorder>& recorder, const CommandLine& commandLine);

}  // namespace savia
