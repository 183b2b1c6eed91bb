// Engine core costs: frame dispatch over many components, resuming routines,
// cloning a template tree. The allocation counter below shows whether a frame
// in steady state touches the heap (goal: never).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "platform/engine.h"
#include "platform/physics/physics.h"

// Counting global allocator ----------------------------------------------------
// Replaces the global operator new/delete for the whole benchmark program; it
// only counts, so other benchmarks are unaffected.
namespace {
std::atomic<std::uint64_t> gAllocations{0};

void* countedAlloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace savia {
namespace {

std::uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }

// Steps the world once, counting only the allocations made by the frame itself.
void countedStep(World& world, std::uint64_t& frameAllocations) {
  const std::uint64_t before = allocations();
  world.step(0.02f);
  frameAllocations += allocations() - before;
}

// Three small behaviours per object, each doing a little real work in every
// step it receives.
class BancoA : public Component {
  SAVIA_COMPONENT(BancoA)
 public:
  SAVIA_FIELD(float, value) = 0;
  void update() override { value += 1; }
  void lateUpdate() override { value *= 0.5f; }
  void fixedUpdate() override { value -= 0.25f; }
};
SAVIA_REGISTER(BancoA)

class BancoB : public Component {
  SAVIA_COMPONENT(BancoB)
 public:
  SAVIA_FIELD(int, ticks) = 0;
  void update() override { ++ticks; }
  void lateUpdate() override { ticks ^= 1; }
  void fixedUpdate() override { ticks += 2; }
};
SAVIA_REGISTER(BancoB)

class BancoC : public Component {
  SAVIA_COMPONENT(BancoC)
 public:
  SAVIA_FIELD(Handle<GameObject>, target);
  glm::vec3 accumulated{0};
  void update() override { accumulated.x += 1; }
  void lateUpdate() override { accumulated.y += 1; }
  void fixedUpdate() override { accumulated.z += 1; }
};
SAVIA_REGISTER(BancoC)

WorldOptions benchOptions() {
  WorldOptions o;
  o.prefsDir = std::filesystem::temp_directory_path() / ("savia-bench-prefs-" + std::to_string(::getpid()));
  return o;
}

// 10,000 objects with 3 components each; a frame of 0.02 s holds exactly one
// physics step, so every component gets update, fixedUpdate and lateUpdate:
// 90,000 calls per frame.
void BM_FrameDispatch(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  World world(benchOptions());
  world.log().setConsole(false);
  for (int i = 0; i < objects; ++i) {
    GameObject& o = world.createObject("o");
    o.addComponent<BancoA>();
    o.addComponent<BancoB>();
    o.addComponent<BancoC>();
  }
  for (int i = 0; i < 10; ++i) world.step(0.02f);  // start() done, vectors at their size
  std::uint64_t frameAllocations = 0;
  for (auto _ : state) countedStep(world, frameAllocations);
  state.counters["component_call"] = benchmark::Counter(3.0 * 3.0 * objects, benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
  state.counters["allocations_per_frame"] =
      static_cast<double>(frameAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

Routine everyFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await nextFrame();
  }
}

Routine waitLong() {
  for (;;) co_await seconds(1e9);
}

// 10,000 routines, each resumed every frame (or all waiting, for the cost of
// only looking at them).
void BM_ResumeRoutines(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  const bool resumeEveryFrame = state.range(1) != 0;
  World world(benchOptions());
  world.log().setConsole(false);
  int counter = 0;
  for (int i = 0; i < routines / 10; ++i) {
    auto& host = world.createObject("anfitrion").addComponent<BancoB>();
    for (int k = 0; k < 10; ++k) host.startRoutine(resumeEveryFrame ? everyFrame(&counter) : waitLong());
  }
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  std::uint64_t frameAllocations = 0;
  for (auto _ : state) countedStep(world, frameAllocations);
  benchmark::DoNotOptimize(counter);
  state.counters["routine"] =
      benchmark::Counter(routines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_frame"] =
      static_cast<double>(frameAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResumeRoutines)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMicrosecond);

// A 20-object template (root, 4 arms of 4 objects, 3 extra leaves) whose
// components reference objects inside it, as a zombie or a hero would.
void BM_CloneTemplate(benchmark::State& state) {
  World world(benchOptions());
  world.log().setConsole(false);
  GameObject& proto = world.createDetached("Plantilla");
  proto.addComponent<BancoA>();
  proto.addComponent<BancoC>();
  std::vector<GameObject*> tree{&proto};
  for (int arm = 0; arm < 4; ++arm) {
    Transform* parent = &proto.transform();
    for (int depth = 0; depth < 4; ++depth) {
      GameObject& o = world.createDetached("parte");
      o.transform().setParent(parent, false);
      o.addComponent<BancoB>();
      o.addComponent<BancoC>().target = tree[tree.size() / 2]->handle();
      tree.push_back(&o);
      parent = &o.transform();
    }
  }
  for (int leaf = 0; leaf < 3; ++leaf) {
    GameObject& o = world.createDetached("hoja");
    o.transform().setParent(&tree[1 + leaf * 4]->transform(), false);
    o.addComponent<BancoC>().target = proto.handle();
    tree.push_back(&o);
  }
  proto.getComponent<BancoC>()->target = tree.back()->handle();
  world.keepAsPrototype(proto);
  Template t{proto.handle(), "bench", true};

  int made = 0;
  for (auto _ : state) {
    GameObject* clone = world.instantiate(t, {1, 0, 1}, glm::quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(clone);
    world.destroy(*clone);
    if (++made % 64 == 0) {
      state.PauseTiming();
      world.step(0.02f);  // destruction is deferred to the end of a frame
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(tree.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloneTemplate)->Unit(benchmark::kMicrosecond);


// Contacts every step: 100 trigger spheres on kinematic bodies sweep back and
// forth across 100 boxes, so pairs start and end all the time and each one is
// told to a component. Pair bookkeeping and delivery must not reach the heap.
class BancoContacto : public Component {
  SAVIA_COMPONENT(BancoContacto)
 public:
  static void reflect(Reflect<BancoContacto>&) {}
  int enters = 0;
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { --enters; }
};
SAVIA_REGISTER(BancoContacto)

class BancoVaiven : public Component {
  SAVIA_COMPONENT(BancoVaiven)
 public:
  static void reflect(Reflect<BancoVaiven>&) {}
  float phase = 0;
  void fixedUpdate() override {
    phase += 0.02f;
    glm::vec3 p = transform().position();
    p.x = static_cast<float>(static_cast<int>(phase * 10) % 4);  // 0, 1, 2, 3: in and out of a box
    transform().setPosition(p);
  }
};
SAVIA_REGISTER(BancoVaiven)

void BM_TriggerContacts(benchmark::State& state) {
  World world(benchOptions());
  world.log().setConsole(false);
  for (int i = 0; i < 100; ++i) {
    GameObject& box = world.createObject("Caja");
    box.transform().setPosition({1.5f, 0, i * 3.f});
    box.addComponent<BoxCollider>().size = glm::vec3(1);
    box.addComponent<BancoContacto>();
    GameObject& ball = world.createObject("Sensor");
    ball.transform().setPosition({0, 0, i * 3.f});
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.radius = 0.4f;
    sphere.isTrigger = true;
    ball.addComponent<RigidBody>().isKinematic = true;
    ball.addComponent<BancoContacto>();
    ball.addComponent<BancoVaiven>();
  }
  for (int i = 0; i < 60; ++i) world.step(0.02f);  // every pair seen at least once
  std::uint64_t frameAllocations = 0;
  for (auto _ : state) countedStep(world, frameAllocations);
  state.counters["allocations_per_frame"] =
      static_cast<double>(frameAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerContacts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace savia
