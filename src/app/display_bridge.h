#pragma once
#include <cstdint>
#include <optional>

#include "platform/gfx/gl_resources.h"

namespace savia {

class FramePacer;
class SceneRenderer;
class Window;
class World;
class QualitySettings;

inline constexpr int kDefaultFps = 60;

// Keeps the window in step with what the game asks for: resolution and
// full-screen mode, vertical sync, target frame rate, and the cursor's lock
// and visibility. What the window really got is reported back, so the
// game's view of the screen stays true (a refused mode, a user's resize).
//
// A window mode given on the command line (`pinnedFullscreen`) stays;
// resolution requests then only change the window's size or, in full
// screen, the resolution the game draws at. `maxFps` (the command line's
// cap) also bounds the game's target frame rate.
class DisplayBridge {
 public:
  DisplayBridge(Window& window, FramePacer& pacer, std::optional<bool> pinnedFullscreen, std::optional<int> maxFps)
      : window_(window), pacer_(pacer), pinnedFullscreen_(pinnedFullscreen), maxFps_(maxFps) {}

  // Once the world exists: tells the game what the window is.
  void start(World& world);
  // After every frame: takes over new display requests and the cursor.
  void afterFrame(World& world);

 private:
  void apply(const struct DisplayState& s);
  void report(QualitySettings& q);

  Window& window_;
  FramePacer& pacer_;
  std::optional<bool> pinnedFullscreen_;
  std::optional<int> maxFps_;
  std::uint64_t revision_ = 0;
};

// Draws a frame into the window, through an off-screen picture of the
// game's resolution when it must be scaled (full screen at another
// resolution), then swaps.
class Presenter {
 public:
  Presenter(Window& window, SceneRenderer& renderer) : window_(window), renderer_(renderer) {}
  void frame(World& world) {
    draw(world);
    swap();
  }
  // The two halves of a frame (tests read the picture in between).
  void draw(World& world);
  void swap();

 private:
  Window& window_;
  SceneRenderer& renderer_;
  GlFramebuffer offscreen_;
};

// The sound listener follows the main camera's object, whoever owns the
// camera this frame (nothing to do while the world has no sound service).
void followMainCamera(World& world);

}  // namespace savia
