#include "app/runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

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
  if (state && *state) return fs::path(state) / "savia" / "savia.log";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "state" / "savia" / "savia.log";
  return {};
}

std::filesystem::path installedAssetsDir(const std::filesystem::path& binary) {
  namespace fs = std::filesystem;
  const fs::path assets = binary.parent_path().parent_path() / "share" / "savia" / "assets";
  std::error_code ec;
  return fs::is_regular_file(assets / "project.json", ec) ? assets : fs::path();
}

std::filesystem::path installedAssetsDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : installedAssetsDir(self);
}

int openLogFile(World& world, const CommandLine& cl, bool windowed) {
  world.log().setCapture(false);  // long runs must not grow memory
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
  if (!cl.inputScript.empty()) {
    InputScriptResult script;
    try {
      script = loadInputScript(cl.inputScript);
    } catch (const std::exception& e) {
      // The script parser must not take the run down with it; report the
      // file as unusable like any other bad script.
      script.errors = {cl.inputScript + ": not a usable input script (" + e.what() + ")"};
    }
    if (!script.errors.empty()) {
      for (auto& e : script.errors) std::fprintf(stderr, "savia: %s\n", e.c_str());
      return kExitBadCommandLine;
    }
    world.service<Input>().setScript(std::move(script.events));
  }

  const std::string scene = sceneToOpen(world, cl);
  if (scene.empty()) return kExitSceneFailed;
  if (!world.service<SceneService>().loadSceneNow(scene)) {
    std::fprintf(stderr, "savia: the scene \"%s\" cannot be loaded (see the errors above)\n", scene.c_str());
    return kExitSceneFailed;
  }
  return kExitOk;
}

long fixedRunFrames(const CommandLine& cl) {
  if (cl.frames) return *cl.frames;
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
  if (int rc = loadScriptAndScene(world, cl); rc != kExitOk) return rc;

  // Autoplay: the battle decides when the run ends; the frame count only bounds it.
  Autoplay* autoplay = cl.autoplay ? &startAutoplay(world, cl) : nullptr;
  const long frames = autoplay && !cl.frames && !cl.seconds ? std::lround(Autoplay::kLimitePorDefecto / cl.dt)
                                                            : fixedRunFrames(cl);
  FrameStats stats;
  for (long i = 0; i < frames && !(autoplay && autoplay->finished()) && !world.quitRequested(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    world.step(cl.dt);
    if (!cl.frameStats) continue;
    stats.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (i == 0) logFirstFrameTime(world);
  }
  world.service<PrefsService>().save();
  if (autoplay) std::fputs(autoplay->summaryText().c_str(), stdout);
  if (cl.frameStats) std::fputs(stats.summaryText().c_str(), stdout);
  return writeDumpIfAsked(world, cl);
}

}  // namespace savia
