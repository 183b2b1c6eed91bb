#include "app/runner.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>

#include "app/autoplay.h"
#include "app/dump.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_service.h"
#include "platform/scene/start_scene.h"

namespace savia {

int openLogFile(World& world, const CommandLine& cl) {
  world.log().setCapture(false);  // long runs must not grow memory
  if (!cl.logFile.empty() && !world.log().openFile(cl.logFile)) {
    std::fprintf(stderr, "savia: cannot open the log file %s\n", cl.logFile.c_str());
    return kExitBadCommandLine;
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
  if (int rc = loadScriptAndScene(world, cl); rc != kExitOk) return rc;

  // Autoplay: the battle decides when the run ends; the frame count only bounds it.
  Autoplay* autoplay = cl.autoplay ? &startAutoplay(world, cl) : nullptr;
  const long frames = autoplay && !cl.frames && !cl.seconds ? std::lround(Autoplay::kLimitePorDefecto / cl.dt)
                                                            : fixedRunFrames(cl);
  for (long i = 0; i < frames && !(autoplay && autoplay->finished()) && !world.quitRequested(); ++i) world.step(cl.dt);
  world.service<PrefsService>().save();
  if (autoplay) std::fputs(autoplay->summaryText().c_str(), stdout);
  return writeDumpIfAsked(world, cl);
}

}  // namespace savia
