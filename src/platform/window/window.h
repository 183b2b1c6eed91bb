#pragma once
#include <string>

struct SDL_Window;

namespace savia {

class World;

struct WindowOptions {
  std::string title = "Savia";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // borderless, at the desktop resolution
  bool vsync = true;
  // Not shown (screenshots and tests draw off-screen).
  bool hidden = false;
  // SDL falls back to an off-screen driver when there is no display; only
  // tools and tests that render without showing anything accept it.
  bool allowOffscreen = false;
};

// An SDL2 window with an OpenGL 3.3 core context (entry points via libepoxy).
// Window events become engine input.
//
// The game draws at its own resolution (the logical size). In a window that
// is the window's size; in full screen the picture is scaled into the
// desktop-sized window with bars where the shapes differ, and pointer
// positions are mapped back into the game's pixels.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // False (with `error` set) when no display or no GL 3.3 context is available.
  bool open(const WindowOptions& options, std::string& error);
  // Feeds this frame's events into the world's input (and the logical size
  // as the screen size); false once the window is closed.
  bool pumpEvents(World& world);
  void swap();

  // 0: off; n: wait for every n-th refresh. Drivers may refuse (then the
  // frame cap alone paces the game); the answer is whether it was granted.
  bool setSwapInterval(int interval);
  bool vsyncGranted() const { return vsync_; }
  void setFullscreen(bool borderless);
  bool fullscreen() const { return fullscreen_; }
  void setSize(int width, int height);
  // The largest window the desktop has room for (its usable bounds, without
  // panels); false when the display cannot say.
  bool usableDesktopSize(int& width, int& height) const;
  // The game's resolution; 0 follows the window (the usual windowed case).
  void setLogicalSize(int width, int height);
  void setRelativeMouse(bool on);
  void setCursorVisible(bool visible);
  void setGrab(bool confined);

  int width() const { return logicalW_ > 0 ? logicalW_ : drawableW_; }   // the game's pixels
  int height() const { return logicalH_ > 0 ? logicalH_ : drawableH_; }
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  // Whether the picture must be scaled into the window when presented.
  bool scaled() const { return width() != drawableW_ || height() != drawableH_; }
  // Where the game's picture lands in the window, GL pixels (origin bottom left).
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect presentRect() const;
  bool focused() const { return focused_; }
  bool relativeMouse() const { return relative_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool grabbed() const { return grabbed_; }
  // True once after the user (or the window manager) changed the size.
  bool takeResized();
  SDL_Window* sdl() const { return window_; }
  void* glContext() const { return context_; }

 private:
  void refreshSize();
  // Window points to the game's pixels, origin bottom left.
  void toGame(float drawableX, float drawableY, float& x, float& y) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0;
  int windowW_ = 0, windowH_ = 0;
  int logicalW_ = 0, logicalH_ = 0;
  bool focused_ = true;
  bool relative_ = false;
  bool cursorVisible_ = true;
  bool grabbed_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool resized_ = false;
};

// Keeps freed memory in the process for a windowed run: glibc's default trim
// and mmap thresholds make Mesa's software renderer return and re-fetch its
// buffers from the kernel every frame.
void raiseMallocThresholds();

}  // namespace savia
