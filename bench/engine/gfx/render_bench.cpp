// Frames per second of the renderer on a battle-sized scene: 300 lit objects
// (heroes, zombies, houses, plants, rocks) on a terrain with grass, a sun
// with soft shadows (and, for comparison, without), fog, a few particles and
// a HUD, drawn at 1280×720. Goal on Mesa's software GL: 60 fps on the 15-core
// machine, 30 fps on 2 cores (taskset -c 0,1).
//
// The GL context comes from SDL's off-screen driver when there is no display
// (SDL_VIDEODRIVER=offscreen), or from the X server otherwise.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <memory>

#include "platform/engine.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/gfx/screenshot.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace savia {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Gl {
  Window window;
  SceneRenderer renderer;
  GlFramebuffer target;
  bool ok = false;
  std::string error;
};

Gl& gl() {
  static std::unique_ptr<Gl> g = [] {
    auto holder = std::make_unique<Gl>();
    Gl& out = *holder;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.allowOffscreen = true;
    std::string warning;
    out.ok = out.window.open(o, out.error) && out.renderer.init(out.error, warning) && out.target.ensure(kWidth, kHeight);
    return holder;
  }();
  return *g;
}

std::unique_ptr<World> battleScene(bool shadows) {
  WorldOptions o;
  o.prefsDir = std::filesystem::temp_directory_path() / "savia-bench-render-prefs";
  auto w = std::make_unique<World>(o);
  w->log().setConsole(false);
  w->log().setCapture(false);
  w->service<Input>().setScreenSize(kWidth, kHeight);
  w->layers().set(8, "Jugador");
  w->layers().set(9, "Zombies");
  w->layers().set(10, "Casas");
  w->layers().set(11, "Plantas");
  w->layers().set(12, "Suelo");
  w->layers().set(13, "Obstaculo");

  GameObject& cam = w->createObject("Camara");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 9, -16});
  cam.transform().setEulerAngles({28, 0, 0});
  cam.addComponent<Camera>();

  GameObject& sun = w->createObject("Sol");
  sun.transform().setEulerAngles({50, -30, 0});
  Light& light = sun.addComponent<Light>();
  light.lightType = LightType::Directional;
  light.shadows = shadows ? LightShadows::Soft : LightShadows::None;

  Environment& env = w->service<RenderSettings>().environment();
  env.fog = true;
  env.fogMode = FogMode::Linear;
  env.fogStartDistance = 30;
  env.fogEndDistance = 120;

  // The ground: a terrain with grass at the middle grass setting (density
  // 1/3 within 30 m), as the settings menu leaves it.
  GameObject& ground = w->createObject("Terreno");
  ground.setLayer(12);
  ground.transform().setPosition({-60, 0, -40});
  Terrain& terrain = ground.addComponent<Terrain>();
  terrain.size = {120, 10, 120};
  terrain.detailObjectDensity = 1.f / 3.f;
  terrain.detailObjectDistance = 30;

  // 300 objects in a loose field ahead of the camera.
  const MeshKind kinds[] = {MeshKind::Capsule, MeshKind::Capsule, MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder};
  const int layers[] = {8, 9, 10, 11, 13};
  for (int i = 0; i < 300; ++i) {
    const int gx = i % 20, gz = i / 20;
    GameObject& o = w->createObject("Objeto" + std::to_string(i));
    const int k = i % 5;
    o.setLayer(layers[k]);
    o.transform().setPosition({(static_cast<float>(gx) - 9.5f) * 2.6f + std::sin(static_cast<float>(i)) * 0.6f, 1,
                               static_cast<float>(gz) * 2.8f + std::cos(static_cast<float>(i) * 1.3f) * 0.6f});
    if (kinds[k] == MeshKind::Box) o.transform().setLocalScale({1.6f, 2, 1.6f});
    o.transform().setEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    o.addComponent<Renderer>().mesh = kinds[k];
  }

  GameObject& smoke = w->createObject("Humo");
  smoke.transform().setPosition({0, 1, 8});
  ParticleSystem& ps = smoke.addComponent<ParticleSystem>();
  ps.startSpeed = FloatRange(1, 2);
  ps.startLifetime = FloatRange(2);
  ps.rateOverTime = 40;

  // A HUD like the battle's: health, ammunition, wave banner, two sticks.
  GameObject& canvas = w->createObject("Lienzo");
  canvas.addComponent<UiCanvas>().referenceResolution = {1280, 720};
  auto element = [&](const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) -> GameObject& {
    GameObject& e = w->createObject(name, &canvas.transform());
    UiRect& r = e.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return e;
  };
  UiImage& health = element("Vida", {0, 1}, {170, -30}, {300, 24}).addComponent<UiImage>();
  health.imageType = UiImageType::Filled;
  health.fillMethod = UiFillMethod::Horizontal;
  health.setFillAmount(0.7f);
  health.color = {0.2f, 0.85f, 0.3f, 1};
  UiImage& heat = element("Calor", {1, 0}, {-120, 120}, {120, 120}).addComponent<UiImage>();
  heat.imageType = UiImageType::Filled;
  heat.setFillAmount(0.4f);
  element("Municion", {1, 1}, {-120, -30}, {200, 40}).addComponent<UiText>().text = "Munición 24/30";
  UiText& banner = element("Oleada", {0.5f, 0.8f}, {0, 0}, {600, 80}).addComponent<UiText>();
  banner.text = "¡Oleada 3!";
  banner.fontSize = 48;
  banner.alignment = UiTextAnchor::MiddleCenter;
  element("Stick", {0, 0}, {160, 160}, {220, 220}).addComponent<UiJoystick>();
  element("Disparo", {1, 0}, {-300, 140}, {140, 140}).addComponent<UiJoystick>();
  return w;
}

void BM_RenderBattle(benchmark::State& state) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError(("no OpenGL 3.3 context: " + g.error).c_str());
    return;
  }
  const bool shadows = state.range(0) != 0;
  auto w = battleScene(shadows);
  w->service<QualitySettings>().setShadows(shadows ? ShadowQuality::All : ShadowQuality::Disable);
  // Warm up: software GL compiles each shader variant on its first draw.
  for (int i = 0; i < 3; ++i) {
    w->step(1.f / 60);
    g.renderer.render(*w, g.target.framebuffer(), kWidth, kHeight);
  }
  glFinish();
  // All threads' processor time: what the frame costs whatever the load of
  // the machine (software GL shades on a pool of threads).
  auto processSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double cpuBefore = processSeconds();
  for (auto _ : state) {
    w->step(1.f / 60);
    g.renderer.render(*w, g.target.framebuffer(), kWidth, kHeight);
    glFinish();
  }
  // SAVIA_BENCH_PICTURE=DIR keeps the last frame, to see what was measured.
  if (const char* dir = std::getenv("SAVIA_BENCH_PICTURE")) {
    std::string error;
    writePng(std::filesystem::path(dir) / (std::string("render_battle_") + (shadows ? "shadows" : "plain") + ".png"), kWidth,
             kHeight, readPixels(g.target.framebuffer(), kWidth, kHeight), error);
  }
  const RenderStats& s = g.renderer.stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpuMsPerFrame"] = (processSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
  state.counters["objects"] = s.objects;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowCasters"] = s.shadowCasters;
  state.counters["grassBlades"] = s.grassBlades;
}
BENCHMARK(BM_RenderBattle)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace savia
