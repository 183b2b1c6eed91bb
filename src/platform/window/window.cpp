#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/window/key_names.h"

namespace savia {

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const WindowOptions& o, std::string& error) {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!o.allowOffscreen && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "no display";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!o.allowOffscreen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  setVsync(o.vsync);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  return true;
}

void Window::setVsync(bool on) {
  // Drivers may refuse; the frame pacer caps the rate regardless.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) SDL_GL_SetSwapInterval(0);
}

void Window::setFullscreen(bool borderless) {
  if (window_) SDL_SetWindowFullscreen(window_, borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setSize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, width, height);
}

void Window::setRelativeMouse(bool on) {
  if (on == relative_) return;
  relative_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void Window::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::pumpEvents(World& world) {
  Input& input = world.input();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) {
          std::string name = engineKeyName(e.key.keysym.sym);
          if (!name.empty()) input.keyEvent(name, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        input.mouseButtonEvent(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Engine screen coordinates start at the bottom left.
        input.mouseMoveEvent({static_cast<float>(e.motion.x), static_cast<float>(height_ - e.motion.y)});
        if (relative_) input.mouseMotionEvent({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        glm::vec2 p(e.tfinger.x * width_, (1.f - e.tfinger.y) * height_);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        input.touchEvent(static_cast<int>(e.tfinger.fingerId), phase, p);
        break;
      }
      default: break;
    }
  }
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  input.setScreenSize(width_, height_);
  return open;
}

}  // namespace savia
