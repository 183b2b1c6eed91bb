/*
 * Runs the game in a window at a paced frame rate, or draws a fixed-step run into an off-screen
 * picture and writes it as a PNG. Each pass of the window loop waits for the pacer, pumps events,
 * steps the world, brings window and settings into line, then draws and swaps. If no window or
 * renderer can be had, the windowed path falls back to a headless run, while the screenshot path
 * returns an error code.
 */
#include "platform/app/windowed_runner.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/app/runner.h"
#include "platform/audio/audio_service.h"
#include "platform/core/world.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/gfx/screenshot.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/ui_service.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"

namespace savia {

namespace {

constexpr int kDefaultFps = 60;

// glibc's default trim and mmap thresholds make Mesa's software renderer
// return and re-fetch its buffers from the kernel every frame.
void raiseMallocThresholds() {
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
}

// A world without sound is created as headless, so the screenshot run uses a headless world even
// though it draws.
WorldOptions worldOptions(const CommandLine& cl, bool withSound) {
  WorldOptions options;
  options.assetsDir = cl.assetsDir;
  options.prefsDir = cl.prefsDir;
  options.seed = cl.seed;
  options.headless = !withSound;
  return options;
}

// Keeps the window in step with what the game asks for: resolution and
// full-screen mode, vertical sync, target frame rate, and the cursor. What
// the window really got is reported back, so the game's view of the screen
// stays true (a refused mode, a user's resize).
class DisplayBridge {
 public:
  DisplayBridge(Window& window, FramePacer& pacer, const CommandLine& cl)
      : window_(window), pacer_(pacer), pinnedFullscreen_(cl.fullscreen), maxFps_(cl.maxFps) {}

  // Reports the real window to the settings before applying them. The revision is read last, so a
  // change caused by the report itself is not taken for a new request on the first frame.
  void start(World& world) {
    QualitySettings& q = world.service<QualitySettings>();
    report(q);
    apply(q.applied());
    revision_ = q.appliedRevision();
  }

  void afterFrame(World& world) {
    QualitySettings& q = world.service<QualitySettings>();
    // A new request from the game goes first and is followed by a report of what the window made
    // of it. A user's resize is reported only when there is no such request and the window is not
    // full screen.
    if (q.appliedRevision() != revision_) {
      apply(q.applied());
      report(q);
    } else if (window_.takeResized() && !window_.fullscreen()) {
      report(q);
    }
    // Read again after report(), which may itself have moved the revision; otherwise the next
    // frame could apply our own report as a request.
    revision_ = q.appliedRevision();

    if (const UiService* ui = world.findService<UiService>()) {
      const Cursor& c = ui->cursor();
      // A window without focus must give the pointer back.
      window_.setRelativeMouse(c.lockState == CursorLockMode::Locked && window_.focused());
      window_.setGrab(c.lockState == CursorLockMode::Confined && window_.focused());
      window_.setCursorVisible(c.visible || !window_.focused());
    }
  }

 private:
  void apply(const DisplayState& s) {
    // A full-screen choice on the command line overrides the game's. Without one, every mode other
    // than Windowed counts as full screen.
    const bool full = pinnedFullscreen_ ? *pinnedFullscreen_ : s.fullScreenMode != FullScreenMode::Windowed;
    window_.setFullscreen(full);
    // Asks the window instead of testing `full`, because the switch may have been refused.
    if (window_.fullscreen()) {
      window_.setLogicalSize(s.screenWidth, s.screenHeight);
    } else {
      // In windowed mode the window itself takes the requested size, and is left alone when its
      // drawable area already matches.
      window_.setLogicalSize(0, 0);
      if (window_.drawableWidth() != s.screenWidth || window_.drawableHeight() != s.screenHeight)
        window_.setSize(s.screenWidth, s.screenHeight);
    }
    window_.setSwapInterval(s.vSyncCount);
    // The software cap always applies: many drivers refuse vertical sync.
    int fps = s.targetFrameRate > 0 ? s.targetFrameRate : maxFps_.value_or(kDefaultFps);
    // The command-line limit is a ceiling. With a limit of 30, a game target of 120 gives 30, a
    // target of 20 stays 20 and no target gives 30; without a limit, no target gives 60.
    if (maxFps_) fps = std::min(fps, *maxFps_);
    pacer_.setTarget(fps);
  }

  void report(QualitySettings& q) {
    // When the window is full screen but the settings say Windowed, as with a pinned full screen,
    // FullScreenWindow is reported. Otherwise the game's own full-screen mode is kept.
    const FullScreenMode mode = window_.fullscreen()
                                    ? (q.applied().fullScreenMode == FullScreenMode::Windowed ? FullScreenMode::FullScreenWindow
                                                                                              : q.applied().fullScreenMode)
                                    : FullScreenMode::Windowed;
    const DisplayState& a = q.applied();
    if (a.screenWidth != window_.width() || a.screenHeight != window_.height() || a.fullScreenMode != mode)
      q.reportActualDisplay(window_.width(), window_.height(), mode);
  }

  Window& window_;
  FramePacer& pacer_;
  std::optional<bool> pinnedFullscreen_;
  std::optional<int> maxFps_;
  std::uint64_t revision_ = 0;
};

// Draws into the window, through an off-screen picture of the game's
// resolution when it must be scaled (full screen at another resolution).
class Presenter {
 public:
  Presenter(Window& window, SceneRenderer& renderer) : window_(window), renderer_(renderer) {}

  void frame(World& world) {
    const int w = window_.width(), h = window_.height();
    // Also draws straight to the window, at its drawable size, when the off-screen picture cannot
    // be made, so a frame still appears.
    if (!window_.scaled() || !offscreen_.ensure(w, h)) {
      renderer_.render(world, 0, window_.drawableWidth(), window_.drawableHeight());
    } else {
      renderer_.render(world, offscreen_.framebuffer(), w, h);
      const Window::Rect r = window_.presentRect();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, window_.drawableWidth(), window_.drawableHeight());
      // The scissor test limits both the clear and the blit, so a rectangle left over from
      // rendering would cut them.
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      // Clears the whole window first, since the picture may not cover all of it; the rest stays
      // black.
      glClear(GL_COLOR_BUFFER_BIT);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_.framebuffer());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Linear filtering smooths the picture as it is stretched from w by h to the present
      // rectangle.
      glBlitFramebuffer(0, 0, w, h, r.x, r.y, r.x + r.width, r.y + r.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    window_.swap();
  }

 private:
  Window& window_;
  SceneRenderer& renderer_;
  GlFramebuffer offscreen_;
};

// The listener hears from the main camera, whoever owns it this frame.
void followMainCamera(World& world) {
  AudioService* audio = world.findService<AudioService>();
  if (!audio) return;
  Camera* cam = Camera::main(world);
  // Without a main camera the listener gets an empty handle instead of keeping the previous
  // camera's object.
  audio->setListener(cam ? cam->gameObject().handle() : Handle<GameObject>{});
}

// Steps the world by the fixed cl.dt, with no pacer or event pump, renders into its own
// framebuffer and saves the last picture. Preferences are saved and the dump is written only once
// the PNG has been written.
int runScreenshot(const CommandLine& cl) {
  WindowOptions wo;
  if (cl.width) wo.width = *cl.width;
  if (cl.height) wo.height = *cl.height;
  wo.hidden = true;
  wo.vsync = false;
  wo.allowOffscreen = true;
  Window window;
  SceneRenderer renderer;
  std::string error, warning;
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
  if (!warning.empty()) world.log().warning("{0}", warning);
  // Set before the scene loads, so its first code already sees the picture's size.
  world.input().setScreenSize(w, h);
  QualitySettings& quality = world.service<QualitySettings>();
  quality.reportActualDisplay(w, h, FullScreenMode::Windowed);
  if (int rc = loadScriptAndScene(world, cl); rc != kExitOk) return rc;

  // An explicit frame count wins over seconds, and with neither a single frame is stepped.
  const long frames = cl.frames ? *cl.frames : (cl.seconds ? fixedRunFrames(cl) : 1);
  for (long i = 0; i < frames; ++i) {
    world.input().setScreenSize(w, h);
    world.step(cl.dt);
    // The picture keeps the size asked for on the command line.
    if (quality.applied().screenWidth != w || quality.applied().screenHeight != h)
      quality.reportActualDisplay(w, h, FullScreenMode::Windowed);
    // Earlier frames are rendered too, but the last is left to the call after the loop. Five
    // frames give four renders here and one there; zero frames still give one picture, of the
    // unstepped scene.
    if (i + 1 < frames) renderer.render(world, target.framebuffer(), w, h);
  }
  renderer.render(world, target.framebuffer(), w, h);
  const std::vector<std::uint8_t> pixels = readPixels(target.framebuffer(), w, h);
  window.swap();
  if (!writePng(cl.screenshot, w, h, pixels, error)) {
    std::fprintf(stderr, "savia: cannot write the screenshot %s (%s)\n", cl.screenshot.c_str(), error.c_str());
    return kExitScreenshotFailed;
  }
  world.prefs().save();
  return writeDumpIfAsked(world, cl);
}

}  // namespace

int runWindowed(const CommandLine& cl) {
  raiseMallocThresholds();
  if (!cl.screenshot.empty()) return runScreenshot(cl);

  WindowOptions wo;
  if (cl.width) wo.width = *cl.width;
  if (cl.height) wo.height = *cl.height;
  wo.fullscreen = cl.fullscreen.value_or(false);
  // Declared before the renderer, world and presenter, so it is destroyed after them; the
  // renderer's GL resources and the presenter's reference depend on it.
  Window window;
  SceneRenderer renderer;
  std::string error, warning;
  const bool opened = window.open(wo, error);
  if (!opened || !renderer.init(error, warning)) {
    std::printf("[WARN] No se pudo abrir la ventana (%s): se ejecuta sin ventana\n", error.c_str());
    std::fflush(stdout);
    // The options are const, so the fallback run gets a copy with the headless flag set.
    CommandLine headless = cl;
    headless.headless = true;
    return runHeadless(headless);
  }
  if (wo.fullscreen && cl.width && cl.height) window.setLogicalSize(*cl.width, *cl.height);

  World world(worldOptions(cl, true));
  world.log().setCapture(false);
  if (!cl.logFile.empty() && !world.log().openFile(cl.logFile)) {
    std::fprintf(stderr, "savia: cannot open the log file %s\n", cl.logFile.c_str());
    return kExitBadCommandLine;
  }
  if (!warning.empty()) world.log().warning("{0}", warning);
  world.input().setScreenSize(window.width(), window.height());
  world.service<AudioService>();  // opens the sound device now (or warns once that there is none)

  FramePacer pacer(cl.maxFps.value_or(kDefaultFps));
  DisplayBridge display(window, pacer, cl);
  // Runs before the scene loads, so the settings already describe the real window when the scene's
  // code starts.
  display.start(world);
  Presenter presenter(window, renderer);

  const std::string scene = cl.scene.empty() ? kDefaultScene : cl.scene;
  if (!world.loadSceneNow(scene)) {
    std::fprintf(stderr, "savia: the scene \"%s\" cannot be loaded (see the errors above)\n", scene.c_str());
    return kExitSceneFailed;
  }

  // Taken after loading, so real time does not include the time spent on the scene.
  const auto started = std::chrono::steady_clock::now();
  // The result is dropped: this wait sets the starting point, which keeps loading time out of the
  // first step's dt.
  pacer.waitNextFrame();
  for (;;) {
    const float dt = pacer.waitNextFrame();
    // A false result ends the loop before another step or draw.
    if (!window.pumpEvents(world)) break;
    world.setRealtime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    followMainCamera(world);
    world.step(dt);
    // Must come between the step and the drawing, so a resolution or mode the game has just asked
    // for is in place when this frame is presented.
    display.afterFrame(world);
    presenter.frame(world);
  }
  // Reached only when the loop ends normally; the error returns above leave without this save.
  world.prefs().save();
  return kExitOk;
}

}  // namespace savia
