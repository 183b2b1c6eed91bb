#pragma once
// The physics scene: queries (rays, sphere overlaps), world gravity, the
// fixed step and contact delivery. Obtained with world.service<PhysicsService>();
// colliders and bodies create it on their own.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/service.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/ray.h"

class btDiscreteDynamicsWorld;

namespace savia {

class World;
class GameObject;
class Transform;

// Whether a query sees trigger colliders. UseGlobal follows
// PhysicsService::queriesHitTriggers() (true unless changed).
enum class QueryTriggers { UseGlobal, Ignore, Collide };
constexpr std::array<std::string_view, 3> enumNames(QueryTriggers) { return {"UseGlobal", "Ignore", "Collide"}; }

struct RaycastHit {
  Collider* collider = nullptr;  // null when nothing was hit
  glm::vec3 point{0};
  glm::vec3 normal{0};           // unit, world space
  float distance = 0;            // from the ray origin

  GameObject* gameObject() const;  // the collider's object
  Transform* transform() const;    // the collider's object's transform
  RigidBody* rigidbody() const;    // the collider's body, or null
};

namespace physics_detail {
class Scene;
}

class PhysicsService : public Service {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr glm::vec3 kDefaultGravity{0, -9.81f, 0};

  explicit PhysicsService(World& world);
  ~PhysicsService() override;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);
  // The rule QueryTriggers::UseGlobal stands for. Default: true.
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // Ray casts ----------------------------------------------------------------
  // Closest hit along `direction` (normalised here) up to `maxDistance`. The
  // overloads without a mask use world.layers().defaultRaycastMask(). A ray
  // reports a surface however close to it it starts (boxes, spheres and
  // capsules are tested exactly), so a step that ended just short of a wall
  // still meets it. A ray that starts inside a collider does not hit that
  // collider, unless it starts within 1e-4 of the surface it came in through
  // and heads in: then the hit is at distance 0.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity);
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               LayerMask mask, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
               QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider along the ray, nearest first (one hit per collider).
  std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity);
  std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     LayerMask mask, QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Sphere overlaps ------------------------------------------------------------
  // Colliders whose shape touches or lies inside the sphere, in creation order
  // (Collider::creationIndex). The buffer form writes at most results.size()
  // colliders (the later ones are dropped) and returns how many it wrote.
  // The default mask is every layer.
  int overlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results,
                    LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  int overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                    LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider; the list's storage is recycled, so an area effect can
  // ask every frame without reaching the heap.
  PooledVector<Collider*> overlapSphere(const glm::vec3& center, float radius, LayerMask mask = LayerMask::everything(),
                                        QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider, into a list the caller keeps between calls: it is
  // cleared and refilled, and keeps its capacity; the first time it is too
  // small it is made room for every collider in the scene, so a search that
  // can find hundreds (a crowd) costs no heap allocation once warm.
  // Returns how many it wrote.
  int overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                    LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Whether any collider touches the sphere. Without a mask: the default
  // ray-cast mask.
  bool checkSphere(const glm::vec3& center, float radius);
  bool checkSphere(const glm::vec3& center, float radius, LayerMask mask,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Brings every collider to its transform now. Queries and steps do this on
  // their own whenever a transform changed; call it after changing a
  // collider's shape fields if a query in the same frame must see them.
  void syncTransforms();

  // Introspection (tools, tests, benchmarks).
  int colliderCount() const;
  int bodyCount() const;
  // Since the service started: colliders re-read from their components, and
  // Bullet boxes refreshed (a collider whose exact box did not change keeps
  // its Bullet box).
  std::uint64_t colliderRefreshes() const;
  std::uint64_t broadphaseUpdates() const;
  btDiscreteDynamicsWorld& bulletWorld();

  void fixedStep(float dt) override;

 private:
  friend class Collider;
  friend class RigidBody;
  // The colliders of a sphere query in creation order, as the scene's slots,
  // in its scratch list (valid until the next query).
  const std::vector<std::uint32_t>& collectSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                  QueryTriggers triggers);
  std::unique_ptr<physics_detail::Scene> scene_;
  bool queriesHitTriggers_ = true;
};


}  // namespace savia
