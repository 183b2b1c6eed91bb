#include "platform/physics/physics_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "platform/core/misuse.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/detail/convex_ray.h"
#include "platform/physics/detail/scene.h"

namespace savia {

using physics_detail::bt;
using physics_detail::ConvexRayHit;
using physics_detail::convexRayHit;
using physics_detail::isConvex;
using physics_detail::kSurfaceSkin;
using physics_detail::gl;
using physics_detail::QueryRecord;
using physics_detail::Scene;

namespace {

// Rays longer than this are cut: Bullet's ray tests lose precision far out,
// and no level is that large.
constexpr float kLongestRay = 10000.f;
// Up to this many colliders on a sphere query's layers are tested one by one
// rather than through the broadphase.
constexpr std::size_t kFewMembers = 128;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr MisuseSite kRayoNoFinito{"Consulta de rayo con origen o dirección no finitos",
                                   "Comprueba el cálculo de la posición o de la dirección antes de lanzar el rayo"};
constexpr MisuseSite kEsferaNoValida{"Consulta de esfera con centro no finito o radio negativo o no numérico",
                                     "Pasa un centro finito y un radio finito y mayor o igual que 0"};

// True when the ray's numbers can be used; a NaN or infinite one is a
// caller's fault, reported once. A zero direction or reach is no misuse.
bool rayUsable(World& world, const glm::vec3& origin, const glm::vec3& direction) {
  if (finite(origin) && finite(direction)) return true;
  reportMisuse(world, kRayoNoFinito, fmt::format("origen {}, dirección {}", toText(origin), toText(direction)));
  return false;
}

bool sphereUsable(World& world, const glm::vec3& center, float radius) {
  if (finite(center) && radius >= 0 && std::isfinite(radius)) return true;
  reportMisuse(world, kEsferaNoValida, fmt::format("centro {}, radio {}", toText(center), radius));
  return false;
}

struct QueryFilter {
  const Scene& scene;
  std::uint32_t mask;
  bool hitTriggers;
  const QueryRecord* accept(const btBroadphaseProxy* proxy) const { return scene.acceptForQuery(proxy, mask, hitTriggers); }
};

// The nearest triangle of one mesh or terrain that a ray crosses, from
// Bullet's exact triangle test.
struct ConcaveRay : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
};

// Walks the broadphase along a ray and hands `onHit(record, distance,
// normal)` the first point of every collider the ray meets. The layer and
// trigger rules are applied during the walk, so a filtered-out collider never
// hides one behind it. Boxes, spheres and capsules are tested exactly here
// (convex_ray.h); meshes and terrain by Bullet's triangle test.
template <class OnHit>
struct RayWalk : btBroadphaseRayCallback {
  QueryFilter filter;
  glm::vec3 origin, dir;
  float reach;
  btTransform from, to;
  OnHit onHit;

  RayWalk(const QueryFilter& f, const glm::vec3& o, const glm::vec3& d, float r, OnHit h)
      : filter(f), origin(o), dir(d), reach(r), onHit(h) {
    // The triangle test misses a ray that starts on a triangle's plane, so
    // meshes are tested from a skin behind the origin, with the same rule
    // for "starts on the surface" as the convex shapes.
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(bt(o - d * kSurfaceSkin));
    to.setOrigin(bt(o + d * r));
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = r;
  }
  void walk(btBroadphaseInterface& broadphase) { broadphase.rayTest(bt(origin), to.getOrigin(), *this); }

  bool process(const btBroadphaseProxy* proxy) override {
    const QueryRecord* r = filter.accept(proxy);
    if (!r) return true;
    if (isConvex(r->kind)) {
      ConvexRayHit h;
      if (convexRayHit(*r, origin, dir, reach, h)) onHit(*r, h.distance, h.normal);
      return true;
    }
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    ConcaveRay c;
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(), c);
    if (c.hasHit()) {
      const glm::vec3 n = gl(c.normal);
      const float nl = glm::length(n);
      const float distance = c.m_closestHitFraction * (reach + kSurfaceSkin) - kSurfaceSkin;
      onHit(*r, std::max(distance, 0.f), nl > 0 ? n / nl : -dir);
    }
    return true;
  }
};

struct RayHitRecord {
  const QueryRecord* record;
  float distance;
  glm::vec3 normal;
};

RaycastHit toHit(const RayHitRecord& h, const glm::vec3& origin, const glm::vec3& dir) {
  RaycastHit r;
  r.collider = h.record->collider;
  r.distance = h.distance;
  r.point = origin + dir * h.distance;
  r.normal = h.normal;
  return r;
}

// Nearer first; at equal distance the older collider, so results never
// depend on the broadphase's order.
bool nearer(const RayHitRecord& a, const RayHitRecord& b) {
  return a.distance != b.distance ? a.distance < b.distance : a.record->serial < b.record->serial;
}

// Hands `onFind(slot)` every collider of `mask` the sphere touches while it
// returns true. Up to kFewMembers colliders on those layers are tested one by
// one; more go through the broadphase, whose boxes hold the exact shapes, so
// both find the same.
template <class OnFind>
struct SphereOverlap : btBroadphaseAabbCallback {
  QueryFilter filter;
  glm::vec3 center;
  float radius;
  OnFind onFind;
  bool more = true;
  SphereOverlap(const QueryFilter& f, const glm::vec3& c, float r, OnFind fn) : filter(f), center(c), radius(r), onFind(fn) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (const QueryRecord* r = filter.accept(proxy)) test(*r, static_cast<std::size_t>(r - filter.scene.queryRecords.data()));
    return more;
  }
  void test(const QueryRecord& r, std::size_t slot) {
    if (more && filter.scene.sphereOverlaps(r, slot, center, radius)) more = onFind(slot);
  }
  void run(Scene& scene) {
    if (scene.fewMembers(filter.mask, kFewMembers)) {
      scene.forEachMember(filter.mask, [&](std::size_t slot) {
        if (const QueryRecord* r = Scene::acceptRecord(scene.queryRecords[slot], filter.mask, filter.hitTriggers)) test(*r, slot);
        return more;
      });
    } else {
      scene.broadphase.aabbTest(bt(center - glm::vec3(radius)), bt(center + glm::vec3(radius)), *this);
    }
  }
};

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

PhysicsService::PhysicsService(World& world) : Service(world), scene_(std::make_unique<Scene>(world, *this)) {}
PhysicsService::~PhysicsService() = default;

glm::vec3 PhysicsService::gravity() const { return scene_->gravity; }
void PhysicsService::setGravity(const glm::vec3& g) { scene_->setGravity(g); }

void PhysicsService::fixedStep(float dt) { scene_->step(dt); }
void PhysicsService::syncTransforms() { scene_->fullSync(true); }
int PhysicsService::colliderCount() const { return static_cast<int>(scene_->colliders.size()); }
int PhysicsService::bodyCount() const { return static_cast<int>(scene_->bodies.size()); }
std::uint64_t PhysicsService::colliderRefreshes() const { return scene_->refreshCount; }
std::uint64_t PhysicsService::broadphaseUpdates() const { return scene_->boxUpdateCount; }
btDiscreteDynamicsWorld& PhysicsService::bulletWorld() { return scene_->dynamics; }

// Ray casts ---------------------------------------------------------------------

bool PhysicsService::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) {
  return raycast(origin, direction, hit, maxDistance, world().layers().defaultRaycastMask());
}

bool PhysicsService::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, world().layers().defaultRaycastMask());
}

bool PhysicsService::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                             QueryTriggers triggers) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool PhysicsService::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                             LayerMask mask, QueryTriggers triggers) {
  hit = RaycastHit{};
  const float len = glm::length(direction);
  if (!rayUsable(world(), origin, direction) || !(len > 1e-12f) || !(maxDistance > 0) || mask.bits == 0) return false;
  const glm::vec3 dir = direction / len;
  const float reach = std::min(maxDistance, kLongestRay);
  scene_->sync();
  const bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  std::optional<RayHitRecord> best;
  RayWalk walk(QueryFilter{*scene_, mask.bits, hitTriggers}, origin, dir, reach,
               [&best](const QueryRecord& r, float distance, const glm::vec3& normal) {
                 const RayHitRecord h{&r, distance, normal};
                 if (!best || nearer(h, *best)) best = h;
               });
  walk.walk(scene_->broadphase);
  if (!best) return false;
  hit = toHit(*best, origin, dir);
  return true;
}

std::vector<RaycastHit> PhysicsService::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                   float maxDistance) {
  return raycastAll(origin, direction, maxDistance, world().layers().defaultRaycastMask());
}

std::vector<RaycastHit> PhysicsService::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  if (!rayUsable(world(), origin, direction) || !(len > 1e-12f) || !(maxDistance > 0) || mask.bits == 0) return out;
  const glm::vec3 dir = direction / len;
  const float reach = std::min(maxDistance, kLongestRay);
  scene_->sync();
  const bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  std::vector<RayHitRecord> hits;
  RayWalk walk(QueryFilter{*scene_, mask.bits, hitTriggers}, origin, dir, reach,
               [&hits](const QueryRecord& r, float distance, const glm::vec3& normal) {
                 hits.push_back({&r, distance, normal});
               });
  walk.walk(scene_->broadphase);
  std::sort(hits.begin(), hits.end(), nearer);
  out.reserve(hits.size());
  for (const RayHitRecord& h : hits) out.push_back(toHit(h, origin, dir));
  return out;
}

// Overlaps ------------------------------------------------------------------------

int PhysicsService::overlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results, LayerMask mask,
                                  QueryTriggers triggers) {
  return overlapSphere(center, radius, results.data(), static_cast<int>(results.size()), mask, triggers);
}

int PhysicsService::overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                                  LayerMask mask, QueryTriggers triggers) {
  const auto& found = collectSphere(center, radius, mask, triggers);
  if (!results || capacity <= 0) return 0;
  const int n = std::min(capacity, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) results[i] = scene_->queryRecords[found[static_cast<std::size_t>(i)]].collider;
  return n;
}

PooledVector<Collider*> PhysicsService::overlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                      QueryTriggers triggers) {
  PooledVector<Collider*> out;
  const auto& found = collectSphere(center, radius, mask, triggers);
  // Capacities in powers of two: the block pool then recycles a handful of
  // block sizes, warm after the first few queries, whatever a crowd yields.
  out.reserve(std::bit_ceil(std::max<std::size_t>(found.size(), 8)));
  for (std::uint32_t slot : found) out.push_back(scene_->queryRecords[slot].collider);
  return out;
}

int PhysicsService::overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results, LayerMask mask,
                                  QueryTriggers triggers) {
  results.clear();
  const auto& found = collectSphere(center, radius, mask, triggers);
  // Grown at most once per size of the scene: to every collider there is.
  if (results.capacity() < found.size()) results.reserve(scene_->colliders.size());
  for (std::uint32_t slot : found) results.push_back(scene_->queryRecords[slot].collider);
  return static_cast<int>(results.size());
}

const std::vector<std::uint32_t>& PhysicsService::collectSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                                QueryTriggers triggers) {
  auto& found = scene_->overlapScratch;
  found.clear();
  if (!sphereUsable(world(), center, radius) || mask.bits == 0) return found;
  scene_->sync();
  const bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  SphereOverlap finds(QueryFilter{*scene_, mask.bits, hitTriggers}, center, radius, [this](std::size_t slot) {
    scene_->foundSlots.add(slot);
    return true;
  });
  finds.run(*scene_);
  // Slot order is creation order, which the game's ties follow.
  scene_->foundSlots.drain([&](std::size_t slot) { found.push_back(static_cast<std::uint32_t>(slot)); });
  return found;
}

bool PhysicsService::checkSphere(const glm::vec3& center, float radius) {
  return checkSphere(center, radius, world().layers().defaultRaycastMask());
}

bool PhysicsService::checkSphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
  if (!sphereUsable(world(), center, radius) || mask.bits == 0) return false;
  scene_->sync();
  const bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  bool any = false;
  SphereOverlap first(QueryFilter{*scene_, mask.bits, hitTriggers}, center, radius, [&any](std::size_t) {
    any = true;
    return false;
  });
  first.run(*scene_);
  return any;
}

}  // namespace savia
