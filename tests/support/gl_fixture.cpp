/*
 * Draws test worlds into an off-screen framebuffer and reads the pixels back for checking. The
 * window, renderer and framebuffer are built once, on first use, and shared by the tests of the
 * program, while each test gets its own world from the base fixture. A test fills that world
 * through the object helpers, calls render() and inspects the returned picture.
 */
#include "support/gl_fixture.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/gfx/gl_resources.h"
#include "platform/ui/ui.h"
#include "support/required.h"

namespace savia::test {

namespace {

// Members are destroyed in reverse order, so the framebuffer and the renderer go before the window
// that owns the context they were made in.
struct SharedGl {
  Window window;
  SceneRenderer renderer;
  GlFramebuffer target;
  bool ok = false;
  std::string error;
};

// A failed attempt is kept as well: later tests see the same error instead of trying again.
SharedGl& shared() {
  static std::unique_ptr<SharedGl> gl = [] {
    // The video driver has to be chosen before the window opens. The final 0 given to setenv keeps
    // an SDL_VIDEODRIVER that is already set.
    auto g = std::make_unique<SharedGl>();
    // CI machines have no display; Mesa's software renderer still gives a
    // context through SDL's off-screen driver.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = GlTest::kWidth;
    o.height = GlTest::kHeight;
    o.hidden = true;
    o.vsync = false;
    o.allowOffscreen = true;
    std::string warning;
    // The renderer is initialised only if the window opened; the first failure leaves its text in
    // error.
    g->ok = g->window.open(o, g->error) && g->renderer.init(g->error, warning);
    return g;
  }();
  return *gl;
}

}  // namespace

// Coordinates outside the picture read the nearest edge pixel, so the picture must not be empty.
// Rows follow each other at 4 bytes a pixel: with width 160, (2, 1) starts at byte (160 + 2) * 4 =
// 648. Alpha is ignored.
glm::vec3 Picture::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return glm::vec3(p[0], p[1], p[2]) / 255.f;
}

int Picture::count(const glm::vec3& c, float tolerance) const {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const glm::vec3 d = glm::abs(at(x, y) - c);
      if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) ++n;
    }
  return n;
}

void GlTest::SetUp() {
  WorldTest::SetUp();
  // The macro returns from SetUp, so the line after it runs only with a working context.
  if (!shared().ok) SAVIA_SKIP_OR_FAIL("no OpenGL 3.3 context: " + shared().error);
  world().service<Input>().setScreenSize(kWidth, kHeight);
}

Window& GlTest::window() { return shared().window; }
SceneRenderer& GlTest::renderer() { return shared().renderer; }

Picture GlTest::render(int width, int height) {
  SharedGl& g = shared();
  Picture p;
  // A framebuffer that cannot be made this size gives an empty picture, with width and height 0.
  if (!g.target.ensure(width, height)) return p;
  g.renderer.render(world(), g.target.framebuffer(), width, height);
  p.width = width;
  p.height = height;
  p.rgba = readPixels(g.target.framebuffer(), width, height);
  return p;
}

GameObject& GlTest::camera(const glm::vec3& position, const glm::vec3& euler) {
  GameObject& o = world().createObject("Camara");
  o.setTag("MainCamera");
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
  o.addComponent<Camera>();
  return o;
}

GameObject& GlTest::sun(const glm::vec3& euler, LightShadows shadows) {
  GameObject& o = world().createObject("Sol");
  o.transform().setEulerAngles(euler);
  Light& l = o.addComponent<Light>();
  l.lightType = LightType::Directional;
  l.shadows = shadows;
  return o;
}

GameObject& GlTest::shape(const std::string& name, MeshKind mesh, const glm::vec3& position, const Color& color,
                          const glm::vec3& scale) {
  GameObject& o = world().createObject(name);
  o.transform().setPosition(position);
  o.transform().setLocalScale(scale);
  Renderer& r = o.addComponent<Renderer>();
  r.mesh = mesh;
  r.color = color;
  return o;
}

GameObject& GlTest::canvas() {
  GameObject& o = world().createObject("Lienzo");
  o.addComponent<UiCanvas>();
  return o;
}

GameObject& GlTest::element(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
  GameObject& o = world().createObject(name, &parent.transform());
  UiRect& r = o.addComponent<UiRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.sizeDelta = sizeDelta;
  r.anchoredPosition = anchoredPosition;
  return o;
}

}  // namespace savia::test
