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
  // SDL falls back to an off-screen driver when there is no display; only
  // tools and tests that render without showing anything accept it.
  bool allowOffscreen = false;
};

// An SDL2 window with an OpenGL 3.3 core context (entry points via libepoxy).
// Window events become engine input.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // False (with `error` set) when no display or no GL 3.3 context is available.
  bool open(const WindowOptions& options, std::string& error);
  // Feeds this frame's events into the world's input; false once closed.
  bool pumpEvents(World& world);
  void swap();
  void setVsync(bool on);
  void setFullscreen(bool borderless);
  void setSize(int width, int height);
  void setRelativeMouse(bool on);
  void setCursorVisible(bool visible);
  int width() const { return width_; }
  int height() const { return height_; }
  bool focused() const { return focused_; }
  SDL_Window* sdl() const { return window_; }
  void* glContext() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
  bool focused_ = true;
  bool relative_ = false;
};

}  // namespace savia
