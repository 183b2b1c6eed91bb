// Zone 1 as the player sees it: the zone scene with its heroes, HUD and world
// bars, 200 animated zombies kept alive around the lead hero (a fresh one
// comes in for each one the heroes kill), soft shadows, 1280×720, each frame
// a game step and a draw. On Mesa's software GL the draw is shaded on one
// thread per core the process may use, so run it as is (every core) and
// under `taskset -c 0,1` (two cores).
//
// The GL context comes from SDL's off-screen driver when there is no display.
#include "battle/zone_render.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/asset_store.h"
#include "platform/engine.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/gfx/screenshot.h"
#include "platform/navigation/navigation.h"
#include "platform/render/render.h"
#include "platform/scene/scene_service.h"
#include "platform/window/window.h"
#include "settings/graphics_applier.h"

namespace savia::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kZombies = 200;
constexpr float kFrame = 1.f / 60;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// CPU time in ms of the whole process (software GL's threads included) or
// of the calling thread: on a machine shared with other work these move far
// less than the wall clock does.
double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Keeps kZombies zombies of the zone's own template standing 8 to 35 m from
// the lead hero, on the mesh.
class Horde {
 public:
  Horde(World& world, Transform& centre) : world_(world), centre_(centre), random_(17) {
    std::vector<std::string> errors;
    prototype_ = world.service<AssetStore>().loadTemplate("templates/zombies/Zombie.json", errors);
    for (const std::string& e : errors) std::fprintf(stderr, "savia-bench: %s\n", e.c_str());
  }
  bool ok() const { return prototype_ != nullptr; }
  int alive() const { return static_cast<int>(zombies_.size()); }

  void topUp() {
    std::erase_if(zombies_, [](const Handle<GameObject>& h) { return !h.get() || h.get()->isDestroyed(); });
    NavigationService& nav = world_.service<NavigationService>();
    for (int tries = 0; alive() < kZombies && tries < 4 * kZombies; ++tries) {
      const float a = random_.range(0.f, 6.2831853f), d = random_.range(8.f, 35.f);
      const glm::vec3 at = centre_.position() + glm::vec3(std::cos(a) * d, 0, std::sin(a) * d);
      NavMeshHit hit;
      if (!nav.samplePosition(at, 2.f, hit)) continue;
      GameObject& z = world_.instantiate(*prototype_, hit.position, glm::quat(1, 0, 0, 0));
      z.setActive(true);
      zombies_.push_back(z.handle());
    }
  }

 private:
  World& world_;
  Transform& centre_;
  Random random_;
  GameObject* prototype_ = nullptr;
  std::vector<Handle<GameObject>> zombies_;
};

}  // namespace

int runZoneRender(int frames) {
  if (frames <= 0) frames = 300;
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions wo;
  wo.width = kWidth;
  wo.height = kHeight;
  wo.hidden = true;
  wo.vsync = false;
  wo.allowOffscreen = true;
  Window window;
  SceneRenderer renderer;
  GlFramebuffer target;
  std::string error, warning;
  if (!window.open(wo, error) || !renderer.init(error, warning) || !target.ensure(kWidth, kHeight)) {
    std::fprintf(stderr, "savia-bench: no OpenGL 3.3 context (%s)\n", error.c_str());
    return 1;
  }

  WorldOptions o;
  o.assetsDir = SAVIA_ASSETS_DIR;
  o.prefsDir = std::filesystem::temp_directory_path() / ("savia-bench-zone-" + std::to_string(::getpid()));
  o.seed = 7;
  World world(o);
  world.log().setConsole(false);
  world.log().openFile("/dev/null");
  world.service<Input>().setScreenSize(kWidth, kHeight);
  world.service<QualitySettings>().reportActualDisplay(kWidth, kHeight, FullScreenMode::Windowed);
  if (!world.service<SceneService>().loadSceneNow("Zona1")) {
    std::fprintf(stderr, "savia-bench: the scene Zona1 cannot be loaded\n");
    return 1;
  }
  world.step(kFrame);
  // The lead hero ("Vornak" in zone files that predate the shared names),
  // else wherever the camera is.
  Transform* lead = nullptr;
  for (const char* name : {"Heroe1", "Vornak"})
    if (GameObject* g = world.find(name); g && !lead) lead = &g->transform();
  if (!lead)
    if (Camera* c = Camera::main(world)) lead = &c->transform();
  if (!lead) {
    std::fprintf(stderr, "savia-bench: Zona1 has neither \"Heroe1\" nor a camera\n");
    return 1;
  }
  // Soft shadows, as the highest quality draws them: the zone's settings
  // menu starts every scene with shadows off, so they are switched on the
  // way its shadow button does, and the next frames let that take hold.
  world.service<PrefsService>().setInt(GraphicsApplier::SombrasActivadasKey, 1);
  if (Component* runner = GraphicsApplier::runner(world); runner && runner->gameObject().activeInHierarchy())
    runner->startRoutine(GraphicsApplier::ApplyShadowToggle(world, true));
  for (int i = 0; i < 2; ++i) world.step(kFrame);
  world.service<QualitySettings>().setShadows(ShadowQuality::All);
  for (Light* l : world.findObjectsOfType<Light>())
    if (l->lightType == LightType::Directional) l->shadows = LightShadows::Soft;
  world.step(kFrame);

  Horde horde(world, *lead);
  if (!horde.ok()) return 1;
  // The zone opens under its 2 s loading cover, fading out in 0.5 s: what
  // is measured is the battle after it.
  for (int i = 0; i < 180; ++i) {
    horde.topUp();
    world.step(kFrame);
  }
  // Warm-up: the horde walks in and software GL compiles its shader variants.
  for (int i = 0; i < 60; ++i) {
    horde.topUp();
    world.step(kFrame);
    renderer.render(world, target.framebuffer(), kWidth, kHeight);
  }
  glFinish();

  std::vector<double> whole, draw;
  double zombies = 0;
  const double process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), thread0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
  for (int i = 0; i < frames; ++i) {
    horde.topUp();
    zombies += horde.alive();
    const auto t0 = Clock::now();
    world.step(kFrame);
    const auto t1 = Clock::now();
    renderer.render(world, target.framebuffer(), kWidth, kHeight);
    glFinish();
    whole.push_back(msSince(t0));
    draw.push_back(msSince(t1));
  }
  const double processMs = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0) / frames;
  const double threadMs = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0) / frames;
  // SAVIA_BENCH_PICTURE=DIR keeps the last frame, to see what was measured.
  if (const char* dir = std::getenv("SAVIA_BENCH_PICTURE"))
    writePng(std::filesystem::path(dir) / "render_zone.png", kWidth, kHeight, readPixels(target.framebuffer(), kWidth, kHeight),
             error);
  const RenderStats& s = renderer.stats();
  const double ms = median(whole);
  std::printf(
      "render_zone fps %.1f frame_ms %.2f draw_ms %.2f cpu_ms %.1f main_cpu_ms %.1f zombies %.0f objects %d draw_calls %d "
      "shadow_casters %d triangles %ld shadow_triangles %ld\n",
      1000 / ms, ms, median(draw), processMs, threadMs, zombies / frames, s.objects, s.drawCalls, s.shadowCasters, s.triangles, s.shadowTriangles);
  std::error_code ec;
  std::filesystem::remove_all(o.prefsDir, ec);
  return 0;
}

}  // namespace savia::bench
