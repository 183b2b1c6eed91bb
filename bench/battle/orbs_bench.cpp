// Healing orbs have no lifetime: every one still waiting for a hero asks the
// physics for one in each frame. These measure a frame of 500 waiting orbs
// against the same 500 sphere overlaps made directly, with the heap
// allocations per frame (the goal: no more than 1.2 times the raw queries,
// and none).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "battle/alloc_counter.h"
#include "plants/glimmas_curativos.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia::bench {
namespace {

constexpr int kOrbes = 500;
constexpr int kCapaHeroes = 8;
constexpr float kFrame = 1.f / 60;

// Orbs scattered over a field, with a few heroes far from all of them (so
// no orb ever sets off) and scenery on other layers.
struct CampoDeOrbes {
  std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{});
  std::vector<glm::vec3> posiciones;

  CampoDeOrbes() {
    world->log().setConsole(false);
    world->log().setCapture(false);
    for (int i = 0; i < kOrbes; ++i) {
      const glm::vec3 p(static_cast<float>(i % 25) * 8.f, 2.f, static_cast<float>(i / 25) * 8.f);
      posiciones.push_back(p);
      GameObject& o = world->createObject("Orbe");
      o.transform().setPosition(p);
      o.addComponent<GlimmasCurativos>().capaJugadores = LayerMask::of(kCapaHeroes);
      auto& c = o.addComponent<SphereCollider>();
      c.radius = 0.15f;
      c.isTrigger = true;
    }
    for (int i = 0; i < 4; ++i) {
      GameObject& h = world->createObject("Heroe");
      h.setLayer(kCapaHeroes);
      h.transform().setPosition({-500.f - 10.f * i, 0, -500});
      h.addComponent<CapsuleCollider>();
    }
    for (int i = 0; i < 10; ++i) world->step(kFrame);
  }
};

void BM_OrbesEsperando(benchmark::State& state) {
  CampoDeOrbes campo;
  const std::uint64_t a0 = heapCounters().allocations;
  long frames = 0;
  for (auto _ : state) {
    campo.world->step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(heapCounters().allocations - a0) / std::max(1L, frames);
}
BENCHMARK(BM_OrbesEsperando)->Unit(benchmark::kMicrosecond);

void BM_OverlapsCrudos(benchmark::State& state) {
  CampoDeOrbes campo;
  PhysicsService& fisica = campo.world->service<PhysicsService>();
  std::array<Collider*, 1> buffer{};
  const std::uint64_t a0 = heapCounters().allocations;
  long frames = 0;
  for (auto _ : state) {
    for (const glm::vec3& p : campo.posiciones)
      benchmark::DoNotOptimize(fisica.overlapSphere(p, 10, buffer, LayerMask::of(kCapaHeroes)));
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(heapCounters().allocations - a0) / std::max(1L, frames);
}
BENCHMARK(BM_OverlapsCrudos)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace savia::bench
