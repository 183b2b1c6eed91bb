#include "platform/app/windowed_runner.h"

#include <malloc.h>

#include <cstdio>

#include "platform/app/runner.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"

namespace savia {

int runWindowed(const CommandLine& cl) {
  // glibc's default trim and mmap thresholds make Mesa's software renderer
  // return and re-fetch its buffers from the kernel every frame.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);

  WindowOptions wo;
  if (cl.width) wo.width = *cl.width;
  if (cl.height) wo.height = *cl.height;
  wo.fullscreen = cl.fullscreen.value_or(false);
  Window window;
  std::string error;
  if (!window.open(wo, error)) {
    std::printf("[WARN] No se pudo abrir la ventana (%s): se ejecuta sin ventana\n", error.c_str());
    CommandLine headless = cl;
    headless.headless = true;
    return runHeadless(headless);
  }

  WorldOptions options;
  options.assetsDir = cl.assetsDir;
  options.prefsDir = cl.prefsDir;
  options.seed = cl.seed;
  options.headless = false;
  World world(options);
  world.log().setCapture(false);
  if (!cl.logFile.empty() && !world.log().openFile(cl.logFile)) {
    std::fprintf(stderr, "savia: cannot open the log file %s\n", cl.logFile.c_str());
    return kExitBadCommandLine;
  }
  world.input().setScreenSize(window.width(), window.height());
  const std::string scene = cl.scene.empty() ? kDefaultScene : cl.scene;
  if (!world.loadSceneNow(scene)) {
    std::fprintf(stderr, "savia: the scene \"%s\" cannot be loaded (see the errors above)\n", scene.c_str());
    return kExitSceneFailed;
  }

  FramePacer pacer(cl.maxFps.value_or(60));
  pacer.waitNextFrame();
  while (window.pumpEvents(world)) {
    world.step(pacer.waitNextFrame());
    window.swap();
  }
  world.prefs().save();
  return kExitOk;
}

}  // namespace savia
