// 100 armed mines waiting on a battlefield with zombies walking around them
// but none in reach: each mine makes one buffered sphere search a frame.
//
//   BM_MinasArmadas/0 and /100: the frame without and with the mines, with
//     the heap allocations per frame (expected 0 from the mines);
//   BM_MinasConsultaCruda: the same 100 searches made directly, the floor the
//     mines' share of the frame (/100 − /0) is compared with.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "battle/alloc_counter.h"
#include "heroes/pp.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia::bench {
namespace {

constexpr float kFrameMinas = 1.f / 60.f;
constexpr int kCapaZombiesMinas = 9;
constexpr int kCapaSueloMinas = 12;
constexpr int kLado = 10;  // the mines stand on a 10 × 10 grid, 8 m apart

struct CampoMinado {
  explicit CampoMinado(int minas) {
    prefs = std::filesystem::temp_directory_path() / ("savia-mines-bench-" + std::to_string(::getpid()));
    WorldOptions o;
    o.prefsDir = prefs;
    o.seed = 3;
    world = std::make_unique<World>(o);
    world->log().setConsole(false);
    world->log().setCapture(false);
    World& w = *world;

    GameObject& suelo = w.createObject("Suelo");
    suelo.setLayer(kCapaSueloMinas);
    auto& caja = suelo.addComponent<BoxCollider>();
    caja.center = {0, -0.5f, 0};
    caja.size = {200, 1, 200};

    for (int i = 0; i < kLado * kLado; ++i) {
      const glm::vec3 p{-36 + 8 * static_cast<float>(i % kLado), 0, -36 + 8 * static_cast<float>(i / kLado)};
      centros.push_back(p);
      // A zombie-layer collider between each pair of mines, out of reach.
      GameObject& z = w.createObject("Zombie");
      z.setLayer(kCapaZombiesMinas);
      z.transform().setPosition(p + glm::vec3(4, 1, 4));
      z.addComponent<SphereCollider>().radius = 0.5f;
      if (i >= minas) continue;
      GameObject& m = w.createObject("Mina");
      m.transform().setPosition(p);
      m.addComponent<PP>().capaDeObjetivos = LayerMask::of(kCapaZombiesMinas);
    }
    for (int k = 0; k < 30; ++k) w.step(kFrameMinas);  // starts, first searches
  }
  ~CampoMinado() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }

  std::filesystem::path prefs;
  std::unique_ptr<World> world;
  std::vector<glm::vec3> centros;
};

void BM_MinasArmadas(benchmark::State& state) {
  const int minas = static_cast<int>(state.range(0));
  CampoMinado campo(minas);
  const std::uint64_t a0 = heapCounters().allocations;
  long frames = 0;
  for (auto _ : state) {
    campo.world->step(kFrameMinas);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(heapCounters().allocations - a0) / static_cast<double>(std::max(1L, frames));
  int armadas = 0;
  for (GameObject* m : campo.world->findAll("Mina"))
    if (!m->getComponent<PP>()->HaExplotado()) ++armadas;
  state.counters["armed"] = armadas;
}
BENCHMARK(BM_MinasArmadas)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_MinasConsultaCruda(benchmark::State& state) {
  CampoMinado campo(0);
  PhysicsService& fisica = campo.world->service<PhysicsService>();
  std::array<Collider*, PP::kTamanoBuffer> buffer{};
  const LayerMask mascara = LayerMask::of(kCapaZombiesMinas);
  for (auto _ : state) {
    int encontrados = 0;
    for (const glm::vec3& c : campo.centros) encontrados += fisica.overlapSphere(c, 3, buffer, mascara);
    benchmark::DoNotOptimize(encontrados);
  }
}
BENCHMARK(BM_MinasConsultaCruda)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace savia::bench
