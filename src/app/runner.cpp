/*
 * Runs the game without a window for a bounded number of frames, and holds the steps that windowed
 * and screenshot runs share with it. A run opens its log first, so that what loading reports can
 * reach the file, then loads script and scene, steps the world, and at the end saves preferences
 * and writes the recording and the dump. Steps that can fail return an exit code, and the first
 * one other than kExitOk ends the run. The World is the state they all work on.
 */
#include "app/runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <vector>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/frame_stats.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_service.h"
#include "platform/scene/start_scene.h"

namespace savia {

std::filesystem::path defaultLogPath() {
  namespace fs = std::filesystem;
  const char* state = std::getenv("XDG_STATE_HOME");
  // A variable that is set but empty counts as unset; otherwise the path would become relative to
  // the current folder.
  if (state && *state) return fs::path(state) / "savia" / "savia.log";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "state" / "savia" / "savia.log";
  return {};
}

std::filesystem::path installedAssetsDir(const std::filesystem::path& binary) {
  namespace fs = std::filesystem;
  // For /usr/bin/savia this gives /usr/share/savia/assets.
  const fs::path assets = binary.parent_path().parent_path() / "share" / "savia" / "assets";
  std::error_code ec;
  // With an error code given, a folder that cannot be read counts as not installed instead of
  // throwing.
  return fs::is_regular_file(assets / "project.json", ec) ? assets : fs::path();
}

std::filesystem::path installedAssetsDir() {
  std::error_code ec;
  // The link exists on Linux only; where it cannot be read, the result is an empty path, the same
  // answer as for a game that is not installed.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : installedAssetsDir(self);
}

int openLogFile(World& world, const CommandLine& cl, bool windowed) {
  world.log().setCapture(false);  // long runs must not grow memory
  // A log file asked for by name must open or the run stops, while the default log further down is
  // optional.
  if (!cl.logFile.empty() && !world.log().openFile(cl.logFile)) {
    std::fprintf(stderr, "savia: cannot open the log file %s\n", cl.logFile.c_str());
    return kExitBadCommandLine;
  }
  if (!windowed) return kExitOk;
  world.log().setConsoleLevel(LogLevel::Warning);
  if (cl.logFile.empty()) {
    // A player's own log: a folder that cannot be made costs the file only.
    const std::filesystem::path path = defaultLogPath();
    std::error_code ec;
    if (path.empty()) world.log().warning("No se sabe dónde guardar el registro: falta HOME");
    else if (std::filesystem::create_directories(path.parent_path(), ec); !ec) world.log().openFile(path.string());
    else world.log().warning("No se pudo crear la carpeta del registro {0}", path.parent_path().string());
  }
  return kExitOk;
}

std::string sceneToOpen(const World& world, const CommandLine& cl) {
  if (!cl.scene.empty()) return cl.scene;
  std::string error;
  std::string scene = startSceneName(world, error);
  if (scene.empty()) std::fprintf(stderr, "savia: %s\n", error.c_str());
  return scene;
}

int loadScriptAndScene(World& world, const CommandLine& cl) {
  std::vector<float> frameTimes;
  // The recorded durations are dropped here, so callers of this overload replay a script's events,
  // seed and scene but at their own frame times.
  return loadScriptAndScene(world, cl, frameTimes);
}

int loadScriptAndScene(World& world, const CommandLine& cl, std::vector<float>& frameTimes) {
  std::string recordedScene;
  if (!cl.inputScript.empty()) {
    InputScriptResult script;
    try {
      script = loadInputScript(cl.inputScript);
    } catch (const std::exception& e) {
      // The script parser must not take the run down with it; report the
      // file as unusable like any other bad script.
      script.errors = {cl.inputScript + ": not a usable input script (" + e.what() + ")"};
    }
    // One error rejects the whole script, before any of it has reached the world.
    if (!script.errors.empty()) {
      for (auto& e : script.errors) std::fprintf(stderr, "savia: %s\n", e.c_str());
      return kExitBadCommandLine;
    }
    // Events and seed go in before the scene loads, so that random numbers drawn during the load
    // already follow the recorded seed.
    world.service<Input>().setScript(std::move(script.events));
    // A recorded session plays again as it ran: its seed, its scene (unless
    // another is asked for) and its frames' durations.
    if (script.seed) world.random().reseed(*script.seed);
    recordedScene = script.scene;
    frameTimes = std::move(script.frameTimes);
  }

  // A recorded session opens the scene it ran unless the command line names one.
  const std::string scene = !cl.scene.empty() || recordedScene.empty() ? sceneToOpen(world, cl) : recordedScene;
  // Only sceneToOpen can give an empty name here, and it has already printed why.
  if (scene.empty()) return kExitSceneFailed;
  if (!world.service<SceneService>().loadSceneNow(scene)) {
    std::fprintf(stderr, "savia: the scene \"%s\" cannot be loaded (see the errors above)\n", scene.c_str());
    return kExitSceneFailed;
  }
  return kExitOk;
}

long fixedRunFrames(const CommandLine& cl) {
  if (cl.frames) return *cl.frames;
  // Rounds to the nearest frame, since the division can land just below a whole number: the
  // default 10 seconds at a dt of 0.02 make 500 frames. An explicit --frames has already won over
  // --seconds.
  return std::lround((cl.seconds ? *cl.seconds : kDefaultHeadlessSeconds) / cl.dt);
}

int writeDumpIfAsked(World& world, const CommandLine& cl) {
  if (cl.dumpFile.empty()) return kExitOk;
  std::ofstream out(cl.dumpFile, std::ios::binary | std::ios::trunc);
  out << dumpWorld(world).dump(2) << "\n";
  if (!out) {
    std::fprintf(stderr, "savia: cannot write the dump to %s\n", cl.dumpFile.c_str());
    return kExitDumpFailed;
  }
  return kExitOk;
}

std::string startSceneOf(World& world, const CommandLine& cl) {
  // Call this after the scene has loaded: without --scene the name is that of the active scene,
  // which also covers a scene chosen by a script.
  return cl.scene.empty() ? world.service<SceneService>().activeSceneName() : cl.scene;
}

int writeRecordingIfAsked(const std::optional<SessionRecorder>& recorder, const CommandLine& cl) {
  std::string error;
  if (!recorder || recorder->write(cl.record, error)) return kExitOk;
  std::fprintf(stderr, "savia: %s\n", error.c_str());
  return kExitRecordFailed;
}

int checkLogFileWritten(World& world, const CommandLine& cl) {
  // Only a log named on the command line can fail the run; lines lost from the default log do not
  // change the exit code.
  if (cl.logFile.empty() || world.log().fileError() == 0) return kExitOk;
  std::fprintf(stderr, "savia: cannot write the log file %s: %s\n", cl.logFile.c_str(), std::strerror(world.log().fileError()));
  return kExitLogFailed;
}

int runHeadless(const CommandLine& cl) {
  WorldOptions options;
  options.assetsDir = cl.assetsDir;
  options.prefsDir = cl.prefsDir;
  options.seed = cl.seed;
  options.headless = true;
  World world(options);
  if (int rc = openLogFile(world, cl); rc != kExitOk) return rc;
  // Timing lines only when asked: a headless log is the same on every run.
  if (cl.frameStats) logSceneLoadTimes(world);
  std::vector<float> frameTimes;  // a recorded session's
  if (int rc = loadScriptAndScene(world, cl, frameTimes); rc != kExitOk) return rc;
  // Declared after the world so that it is destroyed first: its destructor still uses the world's
  // Input service to stop recording.
  std::optional<SessionRecorder> recorder;
  if (!cl.record.empty()) recorder.emplace(world, cl.seed, startSceneOf(world, cl));

  // Autoplay: the battle decides when the run ends; the frame count only bounds it.
  Autoplay* autoplay = cl.autoplay ? &startAutoplay(world, cl) : nullptr;
  // The autoplay limit applies only when neither --frames nor --seconds is given; either of them
  // sets the bound itself.
  const long frames = autoplay && !cl.frames && !cl.seconds ? std::lround(Autoplay::kLimitePorDefecto / cl.dt)
                                                            : fixedRunFrames(cl);
  // A recorded session runs its own frames unless --frames or --seconds say otherwise.
  const long length = !frameTimes.empty() && !cl.frames && !cl.seconds ? static_cast<long>(frameTimes.size()) : frames;
  FrameStats stats;
  for (long i = 0; i < length && !(autoplay && autoplay->finished()) && !world.quitRequested(); ++i) {
    // Frames past the end of the recording fall back to cl.dt: with 300 recorded durations and
    // --frames 500, frames 0 to 299 use their own and 300 to 499 use cl.dt.
    const float dt = static_cast<std::size_t>(i) < frameTimes.size() ? frameTimes[static_cast<std::size_t>(i)] : cl.dt;
    if (recorder) recorder->frame(dt);
    const auto start = std::chrono::steady_clock::now();
    world.step(dt);
    // This runs inside the timed span, so printing hashes adds to the times that --frame-stats
    // reports.
    printStateHashIfDue(world, cl.hashEvery);
    if (!cl.frameStats) continue;
    stats.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (i == 0) logFirstFrameTime(world);
  }
  // Preferences are saved before the outputs that may end the run early with an error code.
  world.service<PrefsService>().save();
  if (autoplay) std::fputs(autoplay->summaryText().c_str(), stdout);
  if (cl.frameStats) std::fputs(stats.summaryText().c_str(), stdout);
  // The first output that fails decides the exit code, and the later ones are not tried: a failed
  // recording means no dump.
  if (int rc = writeRecordingIfAsked(recorder, cl); rc != kExitOk) return rc;
  if (int rc = writeDumpIfAsked(world, cl); rc != kExitOk) return rc;
  return checkLogFileWritten(world, cl);
}

}  // namespace savia
