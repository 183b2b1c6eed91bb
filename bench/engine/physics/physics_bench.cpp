// The engine's ray cast and sphere overlap against the same queries made on
// Bullet directly, over one scene of a few hundred colliders. The engine side
// adds the layer and trigger rules, the lazy transform sync and the result
// records and tests boxes, spheres and capsules exactly itself (Bullet's
// iterative test misses surfaces a ray starts close to, and reports some
// near misses of edges as hits); the goal is at most 1.2 times the raw cost.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {
namespace {

// Expands one fixed-seed list of colliders into two scenes, engine components in a World and bare
// Bullet collision objects, then times queries against each. Scene, rays and centres come from
// constant seeds, so paired benchmarks replay identical inputs and their times can be compared.
// Scenes and inputs are built before the timing loop, which keeps setup out of the measurement.
// The hit and found counters show whether both sides of a pair do about the same work.
struct Placed {
  ColliderShape kind;
  glm::vec3 position;
  float yaw;  // degrees
  glm::vec3 size;  // box: full size; sphere: x = radius; capsule: x = radius, y = height
  int layer;
  bool trigger;
};

struct RayCase {
  glm::vec3 origin, direction;
};

constexpr int kColliders = 300;
constexpr float kArea = 60;

// The same scene for both sides: a ground slab and a field of boxes, balls
// and capsules, a tenth of them triggers, a third on an enemy layer.
std::vector<Placed> makeScene() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2), unit(0, 1), yaw(0, 360);
  std::vector<Placed> out;
  // The top face lies at y = 0 (centre -0.5, height 1), and the side of 70 reaches 5 past the
  // field's ±30 on each edge.
  out.push_back({ColliderShape::Box, {0, -0.5f, 0}, 0, {kArea + 10, 1, kArea + 10}, 0, false});
  for (int i = 1; i < kColliders; ++i) {
    Placed p;
    p.kind = static_cast<ColliderShape>(i % 3);
    p.position = {pos(rng), 0.5f + unit(rng) * 2, pos(rng)};
    p.yaw = yaw(rng);
    p.size = p.kind == ColliderShape::Box ? glm::vec3(0.5f + unit(rng) * 2, 0.5f + unit(rng) * 2, 0.5f + unit(rng) * 2)
                                          : glm::vec3(0.3f + unit(rng) * 0.5f, 1.5f + unit(rng), 0);
    // Layer and trigger follow from the same index, so they overlap: 99 colliders get layer 8, 29
    // are triggers, and 9 (the multiples of 30) are both.
    p.layer = i % 3 == 0 ? 8 : 0;
    p.trigger = i % 10 == 0;
    out.push_back(p);
  }
  return out;
}

std::vector<RayCase> makeRays() {
  std::mt19937 rng(7);
  // A ray starts at height 1.2, so a slope of -0.2 brings it down to y = 0 after 6 units across,
  // while upward ones can leave the scene.
  std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2), angle(0, 6.2831853f), dip(-0.2f, 0.05f);
  std::vector<RayCase> out;
  // The count must stay a power of two, here and in makeCenters(): the benchmarks wrap their index
  // with & 255.
  for (int i = 0; i < 256; ++i) {
    const float a = angle(rng);
    out.push_back({{pos(rng), 1.2f, pos(rng)}, glm::normalize(glm::vec3(std::cos(a), dip(rng), std::sin(a)))});
  }
  return out;
}

std::vector<glm::vec3> makeCenters() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-kArea / 2, kArea / 2), h(0, 2);
  std::vector<glm::vec3> out;
  for (int i = 0; i < 256; ++i) out.push_back({pos(rng), h(rng), pos(rng)});
  return out;
}

constexpr float kRayLength = 50;
// Centres lie at most 2 above the slab's top, so a ball of this radius always overlaps the slab.
constexpr float kRadius = 3;

// Engine side --------------------------------------------------------------------

struct EngineScene {
  std::filesystem::path prefs = std::filesystem::temp_directory_path() / "savia-physics-bench";
  std::unique_ptr<World> world;
  // Borrowed from the world, in makeScene() order, so index 0 is the ground slab.
  std::vector<GameObject*> objects;

  EngineScene() {
    WorldOptions o;
    o.prefsDir = prefs;
    world = std::make_unique<World>(o);
    world->log().setConsole(false);
    for (const Placed& p : makeScene()) {
      GameObject& g = world->createObject("c");
      g.transform().setPosition(p.position);
      g.transform().setEulerAngles({0, p.yaw, 0});
      g.setLayer(p.layer);
      Collider* c = nullptr;
      if (p.kind == ColliderShape::Box) {
        auto& b = g.addComponent<BoxCollider>();
        b.size = p.size;
        c = &b;
      } else if (p.kind == ColliderShape::Sphere) {
        auto& s = g.addComponent<SphereCollider>();
        s.radius = p.size.x;
        c = &s;
      } else {
        auto& k = g.addComponent<CapsuleCollider>();
        k.radius = p.size.x;
        k.height = p.size.y;
        c = &k;
      }
      c->isTrigger = p.trigger;
      objects.push_back(&g);
    }
    // One step runs here so that first-frame work stays out of the timed loops.
    world->step(0.02f);
  }
  ~EngineScene() {
    // The world goes first, so nothing it does with the folder while closing can follow the
    // removal.
    world.reset();
    std::filesystem::remove_all(prefs);
  }
  PhysicsService& ph() { return world->service<PhysicsService>(); }
};

// Raw Bullet side ----------------------------------------------------------------

struct RawScene {
  // Declaration order matters: the world points at the three members above it, so they must be
  // built before it and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  RawScene() {
    for (const Placed& p : makeScene()) {
      std::unique_ptr<btCollisionShape> shape;
      // Bullet takes half extents for a box and, for a capsule, the length between the cap
      // centres: radius 0.5 and height 2 give 1. Radius 0.8 with height 1.5 would give -0.1, hence
      // the clamp at zero.
      if (p.kind == ColliderShape::Box)
        shape = std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f);
      else if (p.kind == ColliderShape::Sphere)
        shape = std::make_unique<btSphereShape>(p.size.x);
      else
        shape = std::make_unique<btCapsuleShape>(p.size.x, std::max(0.f, p.size.y - 2 * p.size.x));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      const glm::quat q = quatFromEuler({0, p.yaw, 0});
      o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.position.x, p.position.y, p.position.z)));
      // The flag only turns off the contact response; ray and contact tests still report the
      // object, which matches QueryTriggers::Collide on the engine side.
      if (p.trigger) o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
  }
  ~RawScene() {
    // The objects and shapes are destroyed before the world, being declared after it, so the world
    // must let go of its raw pointers here.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

// Reduces Bullet's callbacks, one per contact point, to a list of distinct objects like the one an
// overlap query gives. Both pointers must be set before contactTest(), and the caller clears the
// list between queries.
struct RawContacts : btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*>* found;
  const btCollisionObject* self;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance means the shapes are near but still apart.
    if (cp.getDistance() > 0) return 0;
    // The probe can arrive on either side of the pair.
    const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    for (auto* f : *found)
      if (f == other) return 0;
    found->push_back(other);
    return 0;
  }
};

// Benchmarks ---------------------------------------------------------------------

void BM_EngineRaycast(benchmark::State& state) {
  EngineScene scene;
  const auto rays = makeRays();
  PhysicsService& ph = scene.ph();
  const LayerMask mask = LayerMask::everything();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const RayCase& r = rays[i++ & 255];
    RaycastHit hit;
    // Everything in the mask and Collide for triggers, because the raw test filters nothing out
    // either.
    hits += ph.raycast(r.origin, r.direction, hit, kRayLength, mask, QueryTriggers::Collide);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineRaycast);

void BM_BulletRaycast(benchmark::State& state) {
  RawScene scene;
  const auto rays = makeRays();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const RayCase& r = rays[i++ & 255];
    // Bullet wants an end point; the direction has unit length, so the segment is exactly
    // kRayLength long.
    const glm::vec3 to = r.origin + r.direction * kRayLength;
    btVector3 from(r.origin.x, r.origin.y, r.origin.z), end(to.x, to.y, to.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, end);
    scene.world.rayTest(from, end, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRaycast);

// The engine ray with the layer and trigger rules doing work: enemies only,
// triggers ignored.
void BM_EngineRaycastFiltered(benchmark::State& state) {
  EngineScene scene;
  const auto rays = makeRays();
  PhysicsService& ph = scene.ph();
  std::size_t i = 0;
  for (auto _ : state) {
    const RayCase& r = rays[i++ & 255];
    RaycastHit hit;
    // Layer 8 without its triggers leaves 99 - 9 = 90 of the 300 colliders as possible hits.
    benchmark::DoNotOptimize(ph.raycast(r.origin, r.direction, hit, kRayLength, LayerMask::of(8), QueryTriggers::Ignore));
  }
}
BENCHMARK(BM_EngineRaycastFiltered);

// One object moved by hand before every ray: the query first brings the
// scene up to date (the usual case mid-frame, when zombies walk).
void BM_EngineRaycastAfterMove(benchmark::State& state) {
  EngineScene scene;
  const auto rays = makeRays();
  PhysicsService& ph = scene.ph();
  std::size_t i = 0;
  for (auto _ : state) {
    // Cycles through indices 1 to 299 and so never moves the slab at index 0: i = 298 gives 299,
    // and i = 299 gives 1 again.
    GameObject* mover = scene.objects[1 + (i % (scene.objects.size() - 1))];
    mover->transform().translate({0.001f, 0, 0}, true);
    const RayCase& r = rays[i++ & 255];
    RaycastHit hit;
    benchmark::DoNotOptimize(ph.raycast(r.origin, r.direction, hit, kRayLength, LayerMask::everything()));
  }
}
BENCHMARK(BM_EngineRaycastAfterMove);

void BM_EngineOverlapSphere(benchmark::State& state) {
  EngineScene scene;
  const auto centers = makeCenters();
  PhysicsService& ph = scene.ph();
  std::array<Collider*, 64> buffer{};
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const int n = ph.overlapSphere(centers[i++ & 255], kRadius, buffer, LayerMask::everything(), QueryTriggers::Collide);
    found += static_cast<std::size_t>(n);
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineOverlapSphere);

void BM_BulletOverlapSphere(benchmark::State& state) {
  RawScene scene;
  const auto centers = makeCenters();
  btSphereShape ball(kRadius);
  // The probe is never added to the world; contactTest() takes it from outside.
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  std::vector<const btCollisionObject*> hits;
  // clear() keeps this capacity, so up to 64 results cost no allocation inside the loop.
  hits.reserve(64);
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const glm::vec3& c = centers[i++ & 255];
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    hits.clear();
    RawContacts cb;
    cb.found = &hits;
    cb.self = &probe;
    scene.world.contactTest(&probe, cb);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletOverlapSphere);

// With radius 0.5 only centres lower than 0.5 reach the slab, about a quarter of them; the others
// depend on the colliders nearby.
void BM_EngineCheckSphere(benchmark::State& state) {
  EngineScene scene;
  const auto centers = makeCenters();
  PhysicsService& ph = scene.ph();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(ph.checkSphere(centers[i++ & 255], 0.5f, LayerMask::everything()));
}
BENCHMARK(BM_EngineCheckSphere);

// A physics step with 40 balls resting on the ground among the colliders.
void BM_EngineStep(benchmark::State& state) {
  EngineScene scene;
  for (int k = 0; k < 40; ++k) {
    GameObject& g = scene.world->createObject("bola");
    // The field's tops stay under 3.75 (centre 2.5 plus half of 2.5), so the balls' centres start
    // above it, one unit apart from x = -20 to 19.
    g.transform().setPosition({-20 + static_cast<float>(k), 6, 0});
    g.addComponent<SphereCollider>();
    g.addComponent<RigidBody>();
  }
  // These 100 steps are 2 simulated seconds, run untimed so that the fall is not what gets
  // measured.
  for (int k = 0; k < 100; ++k) scene.world->step(0.02f);
  for (auto _ : state) scene.world->step(0.02f);
}
BENCHMARK(BM_EngineStep);

}  // namespace
}  // namespace savia

BENCHMARK_MAIN();
