/*
 * Runs the game in a window at the pacer's speed, or steps it at a fixed frame time and saves the
 * last picture as a PNG. Both paths open the window and the renderer before they create the World,
 * so a failure there costs no game state: the windowed run then goes on headless, while the
 * screenshot run stops. In the windowed loop each frame waits, takes the window's events, steps
 * the world and then presents it. Logs, scripts, scenes and recordings go through the steps shared
 * with the headless runner.
 */
#include "app/windowed_runner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/autoplay.h"
#include "app/display_bridge.h"
#include "app/frame_stats.h"
#include "app/runner.h"
#include "platform/audio/audio_service.h"
#include "platform/core/world.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/gfx/screenshot.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/quality_settings.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"
#include "platform/scene/scene_service.h"

namespace savia {

namespace {

WorldOptions worldOptions(const CommandLine& cl, bool withSound) {
  WorldOptions options;
  options.assetsDir = cl.assetsDir;
  options.prefsDir = cl.prefsDir;
  options.seed = cl.seed;
  // A screenshot run passes no sound and so is headless to the world, although it draws.
  options.headless = !withSound;
  return options;
}

int runScreenshot(const CommandLine& cl) {
  // Without a display SDL's off-screen driver still gives Mesa's software GL;
  // SDL only takes it when asked by name.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // This must come before the window opens, when SDL picks its driver. The final 0 keeps a driver
  // already set in the environment, and an empty display variable counts as no display.
  if (!(x11 && *x11) && !(wayland && *wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions wo;
  if (cl.width) wo.width = *cl.width;
  if (cl.height) wo.height = *cl.height;
  wo.hidden = true;
  wo.vsync = false;
  wo.allowOffscreen = true;
  // Locals are destroyed in reverse order, so the renderer and the target made after the window
  // are gone before it closes.
  Window window;
  SceneRenderer renderer;
  std::string error, warning;
  // The order matters: the renderer starts only once the window, and with it the GL context, is
  // open.
  if (!window.open(wo, error) || !renderer.init(error, warning)) {
    std::fprintf(stderr, "savia: cannot draw the screenshot without an OpenGL 3.3 context (%s)\n", error.c_str());
    return kExitScreenshotFailed;
  }
  const int w = wo.width, h = wo.height;
  GlFramebuffer target;
  if (!target.ensure(w, h)) {
    std::fprintf(stderr, "savia: cannot draw the screenshot: no off-screen picture of %dx%d\n", w, h);
    return kExitScreenshotFailed;
  }

  // A fixed-step run like a headless one (same seed, same log), pictured.
  World world(worldOptions(cl, false));
  if (int rc = openLogFile(world, cl); rc != kExitOk) return rc;
  // The renderer's warning has waited until now because there was no world, and so no log, when it
  // was given.
  if (!warning.empty()) world.log().warning("{0}", warning);
  world.service<Input>().setScreenSize(w, h);
  QualitySettings& quality = world.service<QualitySettings>();
  // The size is reported before the scene loads, so that code run by the load already sees the
  // picture's size.
  quality.reportActualDisplay(w, h, FullScreenMode::Windowed);
  if (int rc = loadScriptAndScene(world, cl); rc != kExitOk) return rc;

  // Without --frames or --seconds a screenshot takes one step, not the headless default of ten
  // seconds.
  const long frames = cl.frames ? *cl.frames : (cl.seconds ? fixedRunFrames(cl) : 1);
  for (long i = 0; i < frames; ++i) {
    world.service<Input>().setScreenSize(w, h);
    world.step(cl.dt);
    // The picture keeps the size asked for on the command line.
    if (quality.applied().screenWidth != w || quality.applied().screenHeight != h)
      quality.reportActualDisplay(w, h, FullScreenMode::Windowed);
    // The last frame is left to the render after the loop: with 3 frames, two are drawn here and
    // the third there. That later call also gives a picture when --frames is 0.
    if (i + 1 < frames) renderer.render(world, target.framebuffer(), w, h);
  }
  renderer.render(world, target.framebuffer(), w, h);
  // The pixels come from the off-screen target, so the hidden window's own contents do not matter.
  const std::vector<std::uint8_t> pixels = readPixels(target.framebuffer(), w, h);
  window.swap();
  if (!writePng(cl.screenshot, w, h, pixels, error)) {
    std::fprintf(stderr, "savia: cannot write the screenshot %s (%s)\n", cl.screenshot.c_str(), error.c_str());
    return kExitScreenshotFailed;
  }
  world.service<PrefsService>().save();
  if (int rc = writeDumpIfAsked(world, cl); rc != kExitOk) return rc;
  return checkLogFileWritten(world, cl);
}

}  // namespace

int runWindowed(const CommandLine& cl) {
  raiseMallocThresholds();
  if (!cl.screenshot.empty()) return runScreenshot(cl);

  WindowOptions wo;
  if (cl.width) wo.width = *cl.width;
  if (cl.height) wo.height = *cl.height;
  wo.fullscreen = cl.fullscreen.value_or(false);
  Window window;
  SceneRenderer renderer;
  std::string error, warning;
  const bool opened = window.open(wo, error);
  if (!opened || !renderer.init(error, warning)) {
    // Printed directly because no world, and so no log, exists yet.
    std::printf("[WARN] No se pudo abrir la ventana (%s): se ejecuta sin ventana\n", error.c_str());
    std::fflush(stdout);
    CommandLine headless = cl;
    headless.headless = true;
    return runHeadless(headless);
  }
  // Needs both sizes; with only one of them given, full screen keeps the logical size it opened
  // with.
  if (wo.fullscreen && cl.width && cl.height) window.setLogicalSize(*cl.width, *cl.height);

  World world(worldOptions(cl, true));
  if (int rc = openLogFile(world, cl, true); rc != kExitOk) return rc;
  // Connected before loadScriptAndScene, or the first scene's load would go unlogged.
  logSceneLoadTimes(world);
  if (!warning.empty()) world.log().warning("{0}", warning);
  world.service<Input>().setScreenSize(window.width(), window.height());
  world.service<AudioService>();  // opens the sound device now (or warns once that there is none)

  FramePacer pacer(cl.maxFps.value_or(kDefaultFps));
  DisplayBridge display(window, pacer, cl.fullscreen, cl.maxFps);
  display.start(world);
  Presenter presenter(window, renderer);

  Autoplay* autoplay = cl.autoplay ? &startAutoplay(world, cl) : nullptr;
  // A script's events join the window's; a recording takes both.
  if (int rc = loadScriptAndScene(world, cl); rc != kExitOk) return rc;
  // Made after the load, because startSceneOf may need the active scene, and after the world,
  // which its destructor still uses.
  std::optional<SessionRecorder> recorder;
  if (!cl.record.empty()) recorder.emplace(world, cl.seed, startSceneOf(world, cl));

  const auto started = std::chrono::steady_clock::now();
  FrameStats stats;
  // The result of this first wait is discarded; the first step gets the duration returned by the
  // second.
  pacer.waitNextFrame();
  // Without --frames the loop has no bound of its own and ends on a closed window, a quit request
  // or a finished autoplay; --seconds plays no part here.
  for (long frame = 0; !cl.frames || frame < *cl.frames; ++frame) {
    // The pacer sets dt even when a script is playing, as the overload used above drops the
    // recorded durations.
    const float dt = pacer.waitNextFrame();
    const auto frameStart = std::chrono::steady_clock::now();
    // Leaves before the recorder is told of the frame, so a recording holds exactly one duration
    // for each step that ran.
    if (!window.pumpEvents(world)) break;
    world.setRealtime(std::chrono::duration<double>(frameStart - started).count());
    followMainCamera(world);
    if (recorder) recorder->frame(dt);
    world.step(dt);
    printStateHashIfDue(world, cl.hashEvery);
    display.afterFrame(world);
    presenter.frame(world);
    // The frame's own work and its swap, not the pacer's wait for the next.
    stats.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
    if (stats.count() == 1) logFirstFrameTime(world);
    // Tested after presenting, so the frame that ends the run is still shown and counted.
    if ((autoplay && autoplay->finished()) || world.quitRequested()) break;
  }
  world.service<PrefsService>().save();
  if (autoplay) std::fputs(autoplay->summaryText().c_str(), stdout);
  if (cl.frameStats) std::fputs(stats.summaryText().c_str(), stdout);
  if (int rc = writeRecordingIfAsked(recorder, cl); rc != kExitOk) return rc;
  return checkLogFileWritten(world, cl);
}

}  // namespace savia
