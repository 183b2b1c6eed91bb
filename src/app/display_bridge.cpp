/*
 * Carries display settings both ways between the game's QualitySettings and the real window, and
 * draws finished frames into that window. DisplayBridge applies a request when the settings'
 * revision has changed, then reports back the size and mode the window really has. Its start comes
 * first, as it records the revision that afterFrame compares with. Presenter and followMainCamera
 * keep no part of that state and handle the picture and the sound listener.
 */
#include "app/display_bridge.h"

#include <algorithm>

#include "platform/audio/audio_service.h"
#include "platform/core/world.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/ui_service.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"

namespace savia {

void DisplayBridge::start(World& world) {
  QualitySettings& q = world.service<QualitySettings>();
  report(q);
  apply(q.applied());
  report(q);
  // Read after the last report, so that a revision changed by the report itself is not taken for a
  // new request in the next frame.
  revision_ = q.appliedRevision();
}

void DisplayBridge::afterFrame(World& world) {
  QualitySettings& q = world.service<QualitySettings>();
  const bool resized = window_.takeResized();
  if (q.appliedRevision() != revision_) {
    apply(q.applied());
    report(q);
  } else if (resized && !window_.fullscreen()) {
    // A resize with no new request is only reported, not applied, so the window keeps the size the
    // user gave it.
    report(q);
  }
  revision_ = q.appliedRevision();

  if (const UiService* ui = world.findService<UiService>()) {
    const Cursor& c = ui->cursor();
    // A window without focus gives the pointer back.
    window_.setRelativeMouse(c.lockState == CursorLockMode::Locked && window_.focused());
    window_.setGrab(c.lockState == CursorLockMode::Confined && window_.focused());
    window_.setCursorVisible(c.visible || !window_.focused());
  }
}

void DisplayBridge::apply(const DisplayState& s) {
  // A mode pinned on the command line wins over the game's; otherwise every mode except Windowed
  // means full screen.
  const bool full = pinnedFullscreen_ ? *pinnedFullscreen_ : s.fullScreenMode != FullScreenMode::Windowed;
  window_.setFullscreen(full);
  // The window is asked again instead of trusting full, because the mode change may have been
  // refused.
  if (window_.fullscreen()) {
    window_.setLogicalSize(s.screenWidth, s.screenHeight);
  } else {
    // A resolution larger than the desktop would put part of the picture off
    // screen: the window takes the largest size that fits with the same
    // shape, and the game's picture is scaled into it.
    int fitW = s.screenWidth, fitH = s.screenHeight, deskW = 0, deskH = 0;
    if (window_.usableDesktopSize(deskW, deskH) && (fitW > deskW || fitH > deskH)) {
      // The smaller ratio keeps the shape: 2560x1440 on a usable desktop of 1280x1000 has ratios
      // 0.5 and 0.69, so the window becomes 1280x720. The lower bound of 1 keeps a very narrow
      // side from being cut to 0.
      const double k = std::min(static_cast<double>(deskW) / fitW, static_cast<double>(deskH) / fitH);
      fitW = std::max(1, static_cast<int>(fitW * k));
      fitH = std::max(1, static_cast<int>(fitH * k));
      window_.setLogicalSize(s.screenWidth, s.screenHeight);
    } else {
      window_.setLogicalSize(0, 0);
    }
    if (window_.drawableWidth() != fitW || window_.drawableHeight() != fitH) window_.setSize(fitW, fitH);
  }
  window_.setSwapInterval(s.vSyncCount);
  // The software cap always applies: many drivers refuse vertical sync.
  int fps = s.targetFrameRate > 0 ? s.targetFrameRate : maxFps_.value_or(kDefaultFps);
  // The cap only lowers the rate: a target of 144 with a cap of 60 gives 60.
  if (maxFps_) fps = std::min(fps, *maxFps_);
  pacer_.setTarget(fps);
}

void DisplayBridge::report(QualitySettings& q) {
  const DisplayState& a = q.applied();
  FullScreenMode mode = FullScreenMode::Windowed;
  // The window says only whether it is full screen, so the kind comes from the settings. If those
  // still say Windowed, as with a pinned full screen, FullScreenWindow is reported.
  if (window_.fullscreen())
    mode = a.fullScreenMode == FullScreenMode::Windowed ? FullScreenMode::FullScreenWindow : a.fullScreenMode;
  if (a.screenWidth != window_.width() || a.screenHeight != window_.height() || a.fullScreenMode != mode)
    q.reportActualDisplay(window_.width(), window_.height(), mode);
}

void Presenter::draw(World& world) {
  const int w = window_.width(), h = window_.height();
  // The off-screen picture is prepared only when scaling is needed. If it cannot be made, the
  // frame is drawn directly at the window's drawable size.
  if (!window_.scaled() || !offscreen_.ensure(w, h)) {
    renderer_.render(world, 0, window_.drawableWidth(), window_.drawableHeight());
  } else {
    renderer_.render(world, offscreen_.framebuffer(), w, h);
    const Window::Rect r = window_.presentRect();
    presentScaled(offscreen_, w, h, window_.drawableWidth(), window_.drawableHeight(), r.x, r.y, r.width, r.height);
  }
}

void Presenter::swap() { window_.swap(); }

void followMainCamera(World& world) {
  AudioService* audio = world.findService<AudioService>();
  if (!audio) return;
  Camera* cam = Camera::main(world);
  // Without a main camera the listener gets an empty handle, so it does not stay on an earlier
  // camera's object.
  audio->setListener(cam ? cam->gameObject().handle() : Handle<GameObject>{});
}

}  // namespace savia
