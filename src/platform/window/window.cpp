/*
 * Opens an SDL window with an OpenGL context, tracks its sizes and turns SDL events into engine
 * input. A successful open comes first; it leaves the context current and the sizes read. Each
 * pumpEvents call maps pointer positions through presentRect and toGame, then refreshes the sizes
 * and passes them on as the screen size. Drawable pixels, window points and the game's logical
 * pixels are three separate units, and most of the arithmetic here converts between them.
 */
#include "platform/window/window.h"

#include <malloc.h>
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/window/key_names.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace savia {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps allocations in its own globals and is unloaded before
// the leak check runs at exit, which then reports them as lost. Pinning the
// driver libraries in memory lets the check see those references.
void pinGlDrivers() {
  // The static initialiser runs the loop once per process, however many windows are opened.
  static const bool pinned = [] {
    const char* libraries[] = {
        "libEGL.so.1",          "libGL.so.1",          "libGLX.so.0",      "libGLdispatch.so.0",
        "libEGL_mesa.so.0",     "libGLX_mesa.so.0",    "libglapi.so.0",    "libLLVM-15.so.1",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
    };
    // RTLD_NODELETE keeps a library mapped even after its last close, so the handles need not be
    // kept. A library that is not installed makes dlopen return null, which is simply passed over.
    for (const char* lib : libraries) dlopen(lib, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return true;
  }();
  (void)pinned;
}
#else
void pinGlDrivers() {}
#endif

}  // namespace

// The context goes before the window it was made for. A failed open has already shut the video
// subsystem down and left both pointers null, so the last check keeps that shutdown from happening
// twice.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each failure undoes the steps before it in reverse order and leaves window_ and context_ null,
// so the destructor has nothing left to release.
bool Window::open(const WindowOptions& o, std::string& error) {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display, hence the test of the first character.
  if (!o.allowOffscreen && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "no display";
    return false;
  }
  pinGlDrivers();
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
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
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
  // epoxy reports the version as major times ten plus minor, so 3.3 gives 33. It asks the current
  // context, which is why this follows SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3";
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  fullscreen_ = o.fullscreen;
  setSwapInterval(o.vsync ? 1 : 0);
  refreshSize();
  // The opening size is not a resize, so takeResized starts out false.
  resized_ = false;
  return true;
}

// Reads the size in pixels and in window points; on a high-density screen a window of 1280 points
// may have 2560 pixels. Only a change in pixels raises resized_, and the first reading, when
// drawableW_ is still 0, does not.
void Window::refreshSize() {
  if (!window_) return;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  if (dw != drawableW_ || dh != drawableH_) {
    if (drawableW_ != 0) resized_ = true;
    drawableW_ = dw;
    drawableH_ = dh;
  }
}

bool Window::takeResized() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

bool Window::setSwapInterval(int interval) {
  // Drivers may refuse; the frame pacer caps the rate regardless.
  interval = std::max(0, interval);
  // vsync_ stays false unless a nonzero interval is accepted. Switching off returns true although
  // vsyncGranted then answers false.
  vsync_ = false;
  if (interval == 0) {
    SDL_GL_SetSwapInterval(0);
    return true;
  }
  // A refused interval above 1 is tried again as 1, so a request for 2 can return true with the
  // wait set to every refresh.
  if (SDL_GL_SetSwapInterval(interval) == 0 || (interval > 1 && SDL_GL_SetSwapInterval(1) == 0)) {
    vsync_ = true;
    return true;
  }
  SDL_GL_SetSwapInterval(0);
  return false;
}

void Window::setFullscreen(bool borderless) {
  if (!window_ || borderless == fullscreen_) return;
  // fullscreen_ changes only when SDL succeeds, so a refused switch can be asked for again.
  if (SDL_SetWindowFullscreen(window_, borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = borderless;
  refreshSize();
}

void Window::setSize(int width, int height) {
  if (!window_) return;
  SDL_SetWindowSize(window_, width, height);
  refreshSize();
  resized_ = false;  // asked for, not a user's resize
}

bool Window::usableDesktopSize(int& width, int& height) const {
  if (!window_) return false;
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect r;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
  width = r.w;
  height = r.h;
  return true;
}

void Window::setLogicalSize(int width, int height) {
  logicalW_ = std::max(0, width);
  logicalH_ = std::max(0, height);
}

// The smaller of the two ratios makes the whole picture fit. A 1280x720 game in a 1920x1200 window
// gets s = min(1.5, 1.667) = 1.5, so the picture is 1920x1080 at x 0, y 60, with bars of 60 pixels
// above and below.
Window::Rect Window::presentRect() const {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0 || drawableW_ <= 0 || drawableH_ <= 0) return {0, 0, drawableW_, drawableH_};
  const double s = std::min(static_cast<double>(drawableW_) / w, static_cast<double>(drawableH_) / h);
  Rect r;
  r.width = std::max(1, static_cast<int>(w * s + 0.5));
  r.height = std::max(1, static_cast<int>(h * s + 0.5));
  r.x = (drawableW_ - r.width) / 2;
  r.y = (drawableH_ - r.height) / 2;
  return r;
}

// Takes drawable pixels counted from the top left, while presentRect counts from the bottom, so
// the top bar is worked out first. In the 1920x1200 example the point (960, 330) gives gx 640 and
// gy (330 - 60) * 720 / 1080 = 180, and y becomes 720 - 180 = 540. Points on the bars fall outside
// the game's range and are not clamped.
void Window::toGame(float dx, float dy, float& x, float& y) const {
  const Rect r = presentRect();
  const float top = static_cast<float>(drawableH_ - (r.y + r.height));
  const float gx = (dx - static_cast<float>(r.x)) * static_cast<float>(width()) / static_cast<float>(std::max(1, r.width));
  const float gy = (dy - top) * static_cast<float>(height()) / static_cast<float>(std::max(1, r.height));
  x = gx;
  y = static_cast<float>(height()) - gy;  // engine screen coordinates start at the bottom left
}

void Window::setRelativeMouse(bool on) {
  if (on == relative_) return;
  relative_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void Window::setCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::setGrab(bool confined) {
  if (!window_ || confined == grabbed_) return;
  grabbed_ = confined;
  SDL_SetWindowGrab(window_, confined ? SDL_TRUE : SDL_FALSE);
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::pumpEvents(World& world) {
  Input& input = world.service<Input>();
  bool open = true;
  // Window points to drawable pixels (they differ on high-density screens).
  const float px = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.f;
  const float py = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.f;
  // The scales are taken once, from the sizes known before the loop, and serve all events of this
  // call.
  const Rect r = presentRect();
  const float gameX = static_cast<float>(width()) / static_cast<float>(std::max(1, r.width));
  const float gameY = static_cast<float>(height()) / static_cast<float>(std::max(1, r.height));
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
        // Auto-repeat is dropped, so a held key sends one press.
        if (!e.key.repeat) {
          std::string name = engineKeyName(e.key.keysym.sym);
          if (!name.empty()) input.keyEvent(name, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        float x, y;
        toGame(static_cast<float>(e.button.x) * px, static_cast<float>(e.button.y) * py, x, y);
        // The position goes in before the button, so the click is handled where it happened.
        input.mouseMoveEvent({x, y});
        input.mouseButtonEvent(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        float x, y;
        toGame(static_cast<float>(e.motion.x) * px, static_cast<float>(e.motion.y) * py, x, y);
        input.mouseMoveEvent({x, y});
        // Relative movement is scaled like a position but without the bar offset, and y is negated
        // because SDL counts it downwards.
        if (relative_)
          input.mouseMotionEvent({static_cast<float>(e.motion.xrel) * px * gameX, -static_cast<float>(e.motion.yrel) * py * gameY});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        float x, y;
        // SDL gives finger positions as fractions of the window from 0 to 1, so they are
        // multiplied by the drawable size and not by px and py.
        toGame(e.tfinger.x * static_cast<float>(drawableW_), e.tfinger.y * static_cast<float>(drawableH_), x, y);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        input.touchEvent(static_cast<int>(e.tfinger.fingerId), phase, {x, y});
        break;
      }
      default: break;
    }
  }
  // The sizes are refreshed before they are handed on, so the input sees any resize from this
  // batch.
  refreshSize();
  input.setScreenSize(width(), height());
  return open;
}

void raiseMallocThresholds() {
  // Up to 256 MiB may stay free at the top of the heap before glibc gives it back to the kernel.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace savia
