// The battle harness. `savia-bench --summary` runs the battle set and prints
// one line per crowd size and one line of engine overhead against the bare
// libraries (measured in the same run, so the ratios do not depend on how busy
// the machine is). `--detail` adds a breakdown; `--only N` runs one crowd
// size, `--overhead N` measures the overhead line at another size (0: not
// at all), `--frames K` shortens warm-up and measurement to K frames each
// (instruction counts under callgrind), `--burst`
// makes the whole crowd in one frame (its searches then all fall in one frame
// every 0.3 s); SAVIA_BENCH_ALLOC_TRACE=K prints every K-th allocation's stack
// and SAVIA_BENCH_SLOW_FRAMES=1 lists frames over twice the median. Without
// any of these it runs the Google Benchmark registrations below.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <RecastAlloc.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "battle/alloc_counter.h"
#include "battle/battle_scene.h"
#include "battle/zone_render.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace savia::bench {
namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Detour and Recast allocate with malloc behind their own hooks: route them
// through counters too, so a per-frame allocation there is seen. (The engine
// gives Bullet the block pool, whose slabs come from operator new.)
std::uint64_t gLibAllocs = 0;
void* libAlloc(std::size_t n) {
  if (!countingPaused()) traceAllocation(++gLibAllocs);
  return std::malloc(n);
}
void* dtAllocHook(std::size_t n, dtAllocHint) { return libAlloc(n); }
void* rcAllocHook(std::size_t n, rcAllocHint) { return libAlloc(n); }
void libFree(void* p) { std::free(p); }

std::uint64_t allAllocs() { return heapCounters().allocations + gLibAllocs; }
// Every byte malloc hands out (operator new and the libraries alike).
std::int64_t mallocBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}
double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

struct BattleResult {
  int zombies = 0;
  double frameMs = 0, p99Ms = 0, allocsPerFrame = 0, bytesPerZombie = 0, projectiles = 0;
  double searchesPerFrame = 0;
  double neighboursPerAgent = 0;  // the crowd's avoidance neighbours, at the end of the run
  double refreshesPerFrame = 0, boxUpdatesPerFrame = 0, farShare = 0, kamikazesPerSecond = 0;
  int colliders = 0;
};

int framesOverride_ = 0;  // --frames K: K warm-up and K measured frames (for callgrind)
int warmupFrames(int n) { return framesOverride_ > 0 ? framesOverride_ : n >= 5000 ? 180 : n >= 2000 ? 240 : 300; }
int measuredFrames(int n) {
  return framesOverride_ > 0 ? framesOverride_ : n >= 5000 ? 240 : n >= 2000 ? 300 : n >= 1000 ? 480 : 600;
}

// How many neighbours the crowd's agents avoid, on average.
double averageNeighbours(dtCrowd& crowd) {
  long agents = 0, neighbours = 0;
  for (int i = 0; i < crowd.getAgentCount(); ++i) {
    const dtCrowdAgent* a = crowd.getAgent(i);
    if (!a->active) continue;
    ++agents;
    neighbours += a->nneis;
  }
  return agents ? static_cast<double>(neighbours) / static_cast<double>(agents) : 0;
}

// Raw libraries ------------------------------------------------------------------

// A DetourCrowd with the very agents, parameters and targets the engine's crowd
// holds right now, on the same mesh.
struct RawCrowd {
  dtCrowd* crowd = nullptr;
  // `cell`: the neighbour grid's cell; 0: the engine crowd's.
  explicit RawCrowd(NavigationService& nav, float cell = 0) {
    dtCrowd* src = nav.crowd();
    crowd = dtAllocCrowd();
    // Detour's neighbour grid has cells three times the radius it is given.
    crowd->init(src->getAgentCount(), (cell > 0 ? cell : src->getGrid()->getCellSize()) / 3, nav.navMesh());
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
      crowd->setObstacleAvoidanceParams(i, src->getObstacleAvoidanceParams(i));
    for (int i = 0; i < src->getAgentCount(); ++i) {
      const dtCrowdAgent* a = src->getAgent(i);
      if (!a->active) continue;
      const int idx = crowd->addAgent(a->npos, &a->params);
      if (idx >= 0 && a->targetRef) crowd->requestMoveTarget(idx, a->targetRef, a->targetPos);
    }
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }
  RawCrowd(const RawCrowd&) = delete;
  RawCrowd& operator=(const RawCrowd&) = delete;
};

// Sphere overlap made the fast way Bullet allows: a broadphase box query,
// then an exact closed-form test per candidate on the Bullet shape's own data
// (a GJK test per candidate costs about 25 times more here).
bool sphereTouches(const btCollisionObject& obj, const btVector3& c, btScalar r) {
  const btTransform& t = obj.getWorldTransform();
  const btCollisionShape* s = obj.getCollisionShape();
  const btVector3 local = t.invXform(c);
  switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = r + static_cast<const btSphereShape*>(s)->getRadius();
      return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      const btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()), btClamped(local.z(), -h.z(), h.z()));
      return (local - q).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* k = static_cast<const btCapsuleShape*>(s);
      const btScalar hh = k->getHalfHeight();
      const btVector3 q(0, btClamped(local.y(), -hh, hh), 0);
      const btScalar reach = r + k->getRadius();
      return (local - q).length2() <= reach * reach;
    }
    default:
      return false;
  }
}

struct RawOverlap : btBroadphaseAabbCallback {
  btVector3 center;
  btScalar radius;
  std::vector<const btCollisionObject*>* out;
  RawOverlap(float r, const btVector3& c, std::vector<const btCollisionObject*>* o) : center(c), radius(r), out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (sphereTouches(*obj, center, radius)) out->push_back(obj);
    return true;
  }
};

int rawOverlap(btCollisionWorld& w, const glm::vec3& c, float r, std::vector<const btCollisionObject*>& out) {
  out.clear();
  RawOverlap cb(r, btVector3(c.x, c.y, c.z), &out);
  w.getBroadphase()->aabbTest(btVector3(c.x - r, c.y - r, c.z - r), btVector3(c.x + r, c.y + r, c.z + r), cb);
  return static_cast<int>(out.size());
}

bool rawRay(btCollisionWorld& w, const glm::vec3& from, const glm::vec3& to) {
  const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  w.rayTest(a, b, cb);
  return cb.hasHit();
}

// The same crowd, colliders and queries made directly on the libraries: the
// floor under the engine's frame. Zombies are kinematic capsules moved to
// their agents each frame, as the engine does; the broadphase margin (a
// Bullet global) is the one the engine sets, larger than Bullet's default so
// small moves do not re-insert leaves.
struct RawFloor {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btCollisionObject>> zombies;
  btCapsuleShape capsule{0.3f, 1.2f};
  RawCrowd crowd;
  std::vector<const btCollisionObject*> found;
  int searchCursor = 0;
  double accumulator = 0;

  explicit RawFloor(Battle& b) : crowd(*b.nav) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Every static collider of the engine scene, as a plain object.
    addStaticsFrom(b);
    for (int i = 0; i < crowd.crowd->getAgentCount(); ++i) {
      if (!crowd.crowd->getAgent(i)->active) continue;
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&capsule);
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      btTransform t;
      t.setIdentity();
      const float* p = crowd.crowd->getAgent(i)->npos;
      t.setOrigin(btVector3(p[0], p[1] + 0.9f, p[2]));
      o->setWorldTransform(t);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      zombies.push_back(std::move(o));
    }
    found.reserve(256);
  }

  void addStatics(const glm::vec3& pos, float yawDeg, std::unique_ptr<btCollisionShape> shape) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    btTransform t;
    t.setIdentity();
    t.setRotation(btQuaternion(btVector3(0, 1, 0), glm::radians(yawDeg)));
    t.setOrigin(btVector3(pos.x, pos.y, pos.z));
    o->setWorldTransform(t);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes.push_back(std::move(shape));
    statics.push_back(std::move(o));
  }

  void addStaticsFrom(Battle& b) {
    for (BoxCollider* c : b.world->findObjectsOfType<BoxCollider>()) {
      const glm::vec3 s = c->size * 0.5f;
      addStatics(c->transform().position() + c->center, c->transform().eulerAngles().y, std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z)));
    }
    for (SphereCollider* c : b.world->findObjectsOfType<SphereCollider>())
      addStatics(c->transform().position() + c->center, 0, std::make_unique<btSphereShape>(c->radius));
    for (GameObject* d : b.defenders)
      if (auto* c = d->getComponent<CapsuleCollider>())
        addStatics(d->transform().position() + c->center, 0, std::make_unique<btCapsuleShape>(c->radius, c->height - 2 * c->radius));
  }

  // One frame: crowd step, collider sync, the fixed physics steps that fall in
  // it, then the frame's share of target searches (overlap + line-of-sight
  // ray), the 16 shooters' searches and one segment ray per projectile.
  void frame(float dt, int projectiles, int shooters) {
    crowd.crowd->update(dt, nullptr);
    int zi = 0;
    for (int i = 0; i < crowd.crowd->getAgentCount(); ++i) {
      const dtCrowdAgent* a = crowd.crowd->getAgent(i);
      if (!a->active) continue;
      btCollisionObject& o = *zombies[zi++];
      btTransform t = o.getWorldTransform();
      t.setOrigin(btVector3(a->npos[0], a->npos[1] + 0.9f, a->npos[2]));
      o.setWorldTransform(t);
      world.updateSingleAabb(&o);
    }
    accumulator += dt;
    while (accumulator >= Time::kFixedStep) {
      world.stepSimulation(Time::kFixedStep, 0);
      accumulator -= Time::kFixedStep;
    }
    const int n = static_cast<int>(zombies.size());
    const int searches = (n * 10 + 179) / 180;  // every 0.3 s = 18 frames
    for (int s = 0; s < searches && n > 0; ++s) {
      const btVector3 p = zombies[searchCursor]->getWorldTransform().getOrigin();
      searchCursor = (searchCursor + 1) % n;
      const glm::vec3 c(p.x(), p.y(), p.z());
      rawOverlap(world, c, 12, found);
      glm::vec3 to = c + glm::vec3(8, 0.6f, 0);
      if (!found.empty()) {
        const btVector3 q = found.front()->getWorldTransform().getOrigin();
        to = {q.x(), q.y(), q.z()};
      }
      rawRay(world, c + glm::vec3(0, 0.6f, 0), to);
    }
    for (int s = 0; s < shooters; ++s) {
      const btTransform& t = statics[static_cast<std::size_t>(s) % statics.size()]->getWorldTransform();
      const glm::vec3 c(t.getOrigin().x(), 1, t.getOrigin().z());
      rawOverlap(world, c, 15, found);
      rawRay(world, c, c + glm::vec3(12, 0, 0));
    }
    for (int s = 0; s < projectiles && n > 0; ++s) {
      const btVector3 p = zombies[static_cast<std::size_t>(s * 7) % zombies.size()]->getWorldTransform().getOrigin();
      const glm::vec3 c(p.x() + 2, 1, p.z());
      rawRay(world, c, c + glm::vec3(20.f * dt, 0, 0));
    }
  }
};

// Runs -------------------------------------------------------------------------


bool burst_ = false;     // --burst: the whole crowd made in one frame
int overheadAt_ = 1000;  // --overhead N: the crowd size the overhead line is measured at

struct Run {
  Battle battle;
  BattleResult result;

  explicit Run(int n) {
    result.zombies = n;
    battle.world->step(kFrame);
    const std::int64_t before = mallocBytes();
    // Spawned over one search interval (0.3 s), as a wave comes in: a crowd
    // made in one frame searches in one frame every 0.3 s ever after (see
    // --burst).
    const int batches = burst_ ? 1 : 18;
    for (int b = 0; b < batches; ++b) {
      battle.addZombies(n * (b + 1) / batches - n * b / batches);
      battle.world->step(kFrame);
    }
    battle.world->step(kFrame);
    result.bytesPerZombie = static_cast<double>(mallocBytes() - before) / n;
    for (int i = 0; i < warmupFrames(n); ++i) battle.world->step(kFrame);
  }

  void measure() {
    const int frames = measuredFrames(result.zombies);
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    long projectiles = 0;
    const long rays0 = VistaZombieBench::rayos;
    const std::uint64_t refreshes0 = battle.phys->colliderRefreshes(), boxes0 = battle.phys->broadphaseUpdates();
    long far = 0;
    const long replaced0 = battle.kamikazesReplaced;
    const std::uint64_t a0 = allAllocs();
    setAllocTrace(std::getenv("SAVIA_BENCH_ALLOC_TRACE") ? std::atoi(std::getenv("SAVIA_BENCH_ALLOC_TRACE")) : 0);
    for (int i = 0; i < frames; ++i) {
      const auto t0 = Clock::now();
      battle.world->step(kFrame);
      ms.push_back(msSince(t0));
      projectiles += ProyectilVivoBench::vivos;
      far += battle.nav->farAgents();
    }
    setAllocTrace(0);
    result.allocsPerFrame = static_cast<double>(allAllocs() - a0) / frames;
    if (std::getenv("SAVIA_BENCH_SLOW_FRAMES")) {
      for (int i = 0; i < frames; ++i)
        if (ms[static_cast<std::size_t>(i)] > 2 * median(ms)) std::fprintf(stderr, "slow frame %d (mod 18 = %d): %.2f ms\n", i, i % 18, ms[static_cast<std::size_t>(i)]);
    }
    result.frameMs = median(ms);
    result.p99Ms = percentile(ms, 0.99);
    result.projectiles = static_cast<double>(projectiles) / frames;
    result.searchesPerFrame = static_cast<double>(VistaZombieBench::rayos - rays0) / frames;
    result.neighboursPerAgent = averageNeighbours(*battle.nav->crowd());
    result.refreshesPerFrame = static_cast<double>(battle.phys->colliderRefreshes() - refreshes0) / frames;
    result.boxUpdatesPerFrame = static_cast<double>(battle.phys->broadphaseUpdates() - boxes0) / frames;
    result.colliders = battle.phys->colliderCount();
    result.farShare = static_cast<double>(far) / frames / result.zombies;
    result.kamikazesPerSecond = static_cast<double>(battle.kamikazesReplaced - replaced0) / (frames * kFrame);
  }
};

struct Overhead {
  double crowd = 0, ray = 0, overlap = 0, frame = 0;
  double engineCrowdMs = 0, rawCrowdMs = 0, engineRayUs = 0, rawRayUs = 0, engineOverlapUs = 0, rawOverlapUs = 0;
  double engineFrameMs = 0, rawFrameMs = 0, logicUsPerZombie = 0, engineOverlapAfterMoveUs = 0;
};

// The engine's crowd step against the raw crowd, steps interleaved.
void measureCrowd(Run& run, Overhead& o) {
  RawCrowd raw(*run.battle.nav);
  std::vector<double> e, r;
  for (int i = 0; i < 240; ++i) {
    auto t0 = Clock::now();
    run.battle.nav->afterUpdate();
    e.push_back(msSince(t0));
    t0 = Clock::now();
    raw.crowd->update(kFrame, nullptr);
    r.push_back(msSince(t0));
  }
  o.engineCrowdMs = median(e);
  o.rawCrowdMs = median(r);
  // SAVIA_BENCH_CELLS=a,b,...: raw crowds with those grid cells (m), stepped
  // in turn, to see what the cell changes.
  if (const char* cells = std::getenv("SAVIA_BENCH_CELLS")) {
    std::vector<std::unique_ptr<RawCrowd>> raws;
    std::vector<float> cs;
    for (const char* p = cells; *p;) {
      char* end;
      cs.push_back(std::strtof(p, &end));
      raws.push_back(std::make_unique<RawCrowd>(*run.battle.nav, cs.back()));
      p = *end ? end + 1 : end;
    }
    std::vector<std::vector<double>> t(raws.size());
    for (int i = 0; i < 240; ++i)
      for (std::size_t k = 0; k < raws.size(); ++k) {
        const auto t0 = Clock::now();
        raws[(k + i) % raws.size()]->crowd->update(kFrame, nullptr);
        t[(k + i) % raws.size()].push_back(msSince(t0));
      }
    for (std::size_t k = 0; k < raws.size(); ++k)
      std::printf("# cell %.2f: %.3f ms, neighbours %.2f\n", cs[k], median(t[k]), averageNeighbours(*raws[k]->crowd));
  }
  o.crowd = o.engineCrowdMs / o.rawCrowdMs;
}

// Rays of 50 m and 12 m overlaps from the zombies' own positions, engine and
// raw Bullet on the engine's own collision world, in interleaved batches.
void measureQueries(Run& run, Overhead& o) {
  PhysicsService& ph = *run.battle.phys;
  btCollisionWorld& bw = ph.bulletWorld();
  Random azar(5);
  std::vector<glm::vec3> from, dir;
  for (std::size_t i = 0; i < 512; ++i) {
    from.push_back(run.battle.zombies[i % run.battle.zombies.size()]->transform().position() + glm::vec3(0, 1, 0));
    const float a = azar.range(0.f, 6.2831853f);
    dir.push_back({std::cos(a), -0.02f, std::sin(a)});
  }
  std::array<Collider*, 64> buf{};
  std::vector<const btCollisionObject*> found;
  found.reserve(256);
  std::vector<double> er, rr, eo, ro;
  long sink = 0;
  // Microseconds per query of one batch.
  auto timed = [&](std::vector<double>& into, auto&& query) {
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < from.size(); ++i) sink += query(i);
    into.push_back(msSince(t0) * 1000 / static_cast<double>(from.size()));
  };
  auto engineRay = [&](std::size_t i) {
    RaycastHit h;
    return ph.raycast(from[i], dir[i], h, 50, LayerMask::everything(), QueryTriggers::Collide);
  };
  auto bareRay = [&](std::size_t i) { return rawRay(bw, from[i], from[i] + dir[i] * 50.f); };
  auto engineOverlap = [&](std::size_t i) {
    return ph.overlapSphere(from[i], 12, buf, LayerMask::everything(), QueryTriggers::Collide);
  };
  auto bareOverlap = [&](std::size_t i) { return rawOverlap(bw, from[i], 12, found); };
  // Which side goes first alternates: the one that follows its twin finds the
  // shared broadphase warm in the cache.
  for (int batch = 0; batch < 40; ++batch) {
    if (batch % 2 == 0) {
      timed(er, engineRay);
      timed(rr, bareRay);
      timed(eo, engineOverlap);
      timed(ro, bareOverlap);
    } else {
      timed(rr, bareRay);
      timed(er, engineRay);
      timed(ro, bareOverlap);
      timed(eo, engineOverlap);
    }
  }
  // The same overlap right after one zombie turned (as every zombie's update
  // does between two searches): the cost of bringing Bullet up to date.
  std::vector<double> moved;
  Transform& giro = run.battle.zombies.front()->transform();
  for (int batch = 0; batch < 40; ++batch) {
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < 64; ++i) {
      giro.setRotation(giro.rotation());
      giro.setEulerAngles(giro.eulerAngles() + glm::vec3(0, 0.01f, 0));
      sink += ph.overlapSphere(from[i], 12, buf, LayerMask::everything(), QueryTriggers::Collide);
    }
    moved.push_back(msSince(t0) * 1000 / 64);
  }
  o.engineOverlapAfterMoveUs = median(moved);
  benchmark::DoNotOptimize(sink);
  o.engineRayUs = median(er);
  o.rawRayUs = median(rr);
  o.engineOverlapUs = median(eo);
  o.rawOverlapUs = median(ro);
  o.ray = o.engineRayUs / o.rawRayUs;
  o.overlap = o.engineOverlapUs / o.rawOverlapUs;
}

// The whole engine frame against the raw floor with the same load, frames
// interleaved.
void measureFrame(Run& run, Overhead& o) {
  RawFloor raw(run.battle);
  const int projectiles = static_cast<int>(run.result.projectiles + 0.5);
  std::vector<double> e, r;
  for (int i = 0; i < 60; ++i) raw.frame(kFrame, projectiles, 16);
  for (int i = 0; i < 240; ++i) {
    auto t0 = Clock::now();
    run.battle.world->step(kFrame);
    e.push_back(msSince(t0));
    t0 = Clock::now();
    raw.frame(kFrame, projectiles, 16);
    r.push_back(msSince(t0));
  }
  o.engineFrameMs = median(e);
  o.rawFrameMs = median(r);
  o.frame = o.engineFrameMs / o.rawFrameMs;
  o.logicUsPerZombie = (o.engineFrameMs - o.rawFrameMs) * 1000 / run.result.zombies;
}

// What the far avoidance quality costs and changes: the same battle (same
// seed, same spawns) with every agent at its own quality and with the heroes
// as navigation foci, each run for `seconds` of game time from the first
// spawn. Arrival is the first time a zombie that had a path comes within 2 m
// of the end of it (the house wall, plant or hero it went for); the gap is how
// far apart each zombie stands in the two runs at the end.
struct FarAvoidanceRun {
  double frameMs = 0, farShare = 0, arrived = 0, arrivalMedianS = 0, arrivalP90S = 0;
  std::vector<glm::vec3> finalPositions;
};

// `focusRadius` 0: no foci.
FarAvoidanceRun runFarAvoidance(int n, float focusRadius, float seconds) {
  Battle battle;
  for (GameObject* d : battle.defenders)
    if (auto* f = d->getComponent<NavFocus>()) {
      f->radius = focusRadius;
      f->setEnabled(focusRadius > 0);
    }
  battle.world->step(kFrame);
  for (int b = 0; b < 18; ++b) {
    battle.addZombies(n * (b + 1) / 18 - n * b / 18);
    battle.world->step(kFrame);
  }
  // Handles: a kamikaze that burst is gone (a fresh one takes its place).
  std::vector<Handle<NavMeshAgent>> zombies;
  for (GameObject* z : battle.zombies) zombies.push_back(handleOf(z->getComponent<NavMeshAgent>()));
  std::vector<double> arrival(zombies.size(), -1), ms;
  const int frames = static_cast<int>(seconds / kFrame);
  long far = 0;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    battle.world->step(kFrame);
    ms.push_back(msSince(t0));
    far += battle.nav->farAgents();
    if (i % 6 == 0)
      for (std::size_t z = 0; z < zombies.size(); ++z)
        if (const NavMeshAgent* a = zombies[z].get();
            a && arrival[z] < 0 && a->hasPath() && !a->pathPending() && a->remainingDistance() < 2)
          arrival[z] = (i + 1) * kFrame;
  }
  FarAvoidanceRun r;
  r.frameMs = median(std::vector<double>(ms.begin() + static_cast<long>(ms.size() / 2), ms.end()));
  r.farShare = static_cast<double>(far) / frames / n;
  std::vector<double> arrivals;
  for (double t : arrival)
    if (t >= 0) arrivals.push_back(t);
  r.arrived = static_cast<double>(arrivals.size()) / n;
  r.arrivalMedianS = median(arrivals);
  r.arrivalP90S = percentile(arrivals, 0.9);
  for (GameObject* z : battle.zombies) r.finalPositions.push_back(z->transform().position());
  return r;
}

int runFarAvoidanceComparison(int n) {
  const float seconds = 30;
  const float radius = NavFocus{}.radius;
  const FarAvoidanceRun all = runFarAvoidance(n, 0, seconds);
  const FarAvoidanceRun far = runFarAvoidance(n, radius, seconds);
  // A control: foci a metre wider. Who is near changes for a few zombies at
  // the edge only, and a crowd spreads any change; this gap is that spread.
  const FarAvoidanceRun wider = runFarAvoidance(n, radius + 1, seconds);
  auto gaps = [](const FarAvoidanceRun& a, const FarAvoidanceRun& b) {
    std::vector<double> g;
    for (std::size_t i = 0; i < a.finalPositions.size(); ++i) g.push_back(glm::distance(a.finalPositions[i], b.finalPositions[i]));
    return g;
  };
  std::printf("far_avoidance zombies %d seconds %.0f\n", n, seconds);
  for (const auto& [name, r] : {std::pair{"own quality", &all}, std::pair{"far quality", &far}, std::pair{"foci +1 m", &wider}})
    std::printf("  %-12s frame_ms %.3f far_agents %.0f%% arrived %.1f%% arrival_median_s %.2f p90_s %.2f\n", name,
                r->frameMs, r->farShare * 100, r->arrived * 100, r->arrivalMedianS, r->arrivalP90S);
  const std::vector<double> change = gaps(all, far), control = gaps(far, wider);
  std::printf("  position gap at the end, own vs far quality: median %.2f m, p90 %.2f m\n", median(change), percentile(change, 0.9));
  std::printf("  position gap at the end, far quality vs foci +1 m: median %.2f m, p90 %.2f m\n", median(control),
              percentile(control, 0.9));
  return 0;
}

int runSummary(bool detail, int only) {
  std::vector<int> sizes = {100, 250, 500, 1000, 2000, 5000};
  if (only > 0) sizes = {only};
  Overhead over;
  std::vector<BattleResult> results;
  for (int n : sizes) {
    Run run(n);
    run.measure();
    results.push_back(run.result);
    const BattleResult& r = run.result;
    std::printf("zombies %d frame_ms %.3f p99_ms %.3f per_zombie_us %.3f allocs_per_frame %.2f bytes_per_zombie %.0f\n", n,
                r.frameMs, r.p99Ms, r.frameMs * 1000 / n, r.allocsPerFrame, r.bytesPerZombie);
    if (detail)
      std::printf(
          "#   live projectiles %.1f, zombie searches per frame %.1f, crowd neighbours per agent %.2f, far from the "
          "heroes %.0f%%, kamikazes burst (and replaced) per second %.1f\n#   %d colliders: %.0f refreshes and %.0f "
          "Bullet box updates per frame\n",
          r.projectiles, r.searchesPerFrame, r.neighboursPerAgent, r.farShare * 100, r.kamikazesPerSecond, r.colliders,
          r.refreshesPerFrame, r.boxUpdatesPerFrame);
    std::fflush(stdout);
    if (n == overheadAt_) {
      measureCrowd(run, over);
      measureQueries(run, over);
      measureFrame(run, over);
    }
  }
  std::printf("overhead crowd %.3f queries %.3f frame %.3f\n", over.crowd, std::max(over.ray, over.overlap), over.frame);
  if (detail) {
    std::printf("# crowd step: engine %.3f ms, raw DetourCrowd %.3f ms (N=%d)\n", over.engineCrowdMs, over.rawCrowdMs, overheadAt_);
    std::printf("# ray 50 m: engine %.3f us, raw %.3f us (x%.3f); overlap 12 m: engine %.3f us, raw aabb+exact %.3f us (x%.3f)\n",
                over.engineRayUs, over.rawRayUs, over.ray, over.engineOverlapUs, over.rawOverlapUs, over.overlap);
    std::printf("# overlap 12 m right after one transform changed: engine %.3f us\n", over.engineOverlapAfterMoveUs);
    std::printf("# frame N=%d: engine %.3f ms, raw floor %.3f ms; engine share %.3f us per zombie\n", overheadAt_, over.engineFrameMs,
                over.rawFrameMs, over.logicUsPerZombie);
    for (std::size_t i = 1; i < results.size(); ++i)
      std::printf("# growth %d -> %d: x%.3f\n", results[i - 1].zombies, results[i].zombies, results[i].frameMs / results[i - 1].frameMs);
  }
  return 0;
}

// Google Benchmark registrations: the battle frame per crowd size.
void BM_BattleFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run run(n);
  const std::uint64_t a0 = allAllocs();
  long frames = 0;
  for (auto _ : state) {
    run.battle.world->step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allAllocs() - a0) / std::max(1L, frames);
  state.counters["bytes_per_zombie"] = run.result.bytesPerZombie;
  state.counters["projectiles"] = ProyectilVivoBench::vivos;
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace savia::bench

int main(int argc, char** argv) {
  dtAllocSetCustom(savia::bench::dtAllocHook, savia::bench::libFree);
  rcAllocSetCustom(savia::bench::rcAllocHook, savia::bench::libFree);
  // --only N: a single crowd size (for profiling).
  int only = 0;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--burst") savia::bench::burst_ = true;
    else if (std::string_view(argv[i]) == "--melee") savia::bench::Battle::meleeOnly = true;
    else if (std::string_view(argv[i]) == "--no-kamikazes") savia::bench::Battle::noKamikazes = true;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--only") only = std::atoi(argv[i + 1]);
    else if (std::string_view(argv[i]) == "--overhead") savia::bench::overheadAt_ = std::atoi(argv[i + 1]);
    else if (std::string_view(argv[i]) == "--frames") savia::bench::framesOverride_ = std::atoi(argv[i + 1]);
    else if (std::string_view(argv[i]) == "--far-avoidance") return savia::bench::runFarAvoidanceComparison(std::atoi(argv[i + 1]));
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--render-zone")
      return savia::bench::runZoneRender(i + 1 < argc ? std::atoi(argv[i + 1]) : 0);
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--summary") return savia::bench::runSummary(false, only);
    if (a == "--detail") return savia::bench::runSummary(true, only);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
