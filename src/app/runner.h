#pragma once
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/replay.h"

namespace savia {

class World;

inline constexpr double kDefaultHeadlessSeconds = 10.0;

// Where a windowed run keeps its log: $XDG_STATE_HOME/savia/savia.log, else
// $HOME/.local/state/savia/savia.log; empty when neither variable is set.
std::filesystem::path defaultLogPath();

// The assets of an installed game: ../share/savia/assets from the folder of
// the running binary when it holds a project.json; empty otherwise (a build
// tree then uses the assets of its sources).
std::filesystem::path installedAssetsDir();
std::filesystem::path installedAssetsDir(const std::filesystem::path& binary);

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
//
// A headless run prints every line from info up on the console and writes
// them all to --log-file; a windowed one prints only warnings and errors and
// writes the full log to --log-file, else to defaultLogPath().
int openLogFile(World& world, const CommandLine& commandLine, bool windowed = false);
int loadScriptAndScene(World& world, const CommandLine& commandLine);
// The scene named on the command line, else the project's start scene;
// empty (after saying why on standard error) when there is neither.
std::string sceneToOpen(const World& world, const CommandLine& commandLine);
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
