#pragma once
// The Bullet side of the physics service. Only the physics sources include
// this; game code sees the component headers.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace savia {
class RigidBody;
class PhysicsService;
}  // namespace savia

namespace savia::physics_detail {

// Tags in btCollisionObject::getUserIndex().
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
constexpr float kBroadphaseMargin = 0.25f;

// A collider's shape in its object's frame, before the object's scale.
struct ShapeDesc {
  ColliderShape kind = ColliderShape::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // box: full size; terrain: extent and height scale
  float radius = 0;
  float height = 0;
  int axis = 1;  // capsule
  const std::vector<glm::vec3>* vertices = nullptr;
  const std::vector<int>* triangles = nullptr;
  int samplesX = 0;
  int samplesZ = 0;
  const std::vector<float>* heights = nullptr;
};

// The shape at world size: what the Bullet shape is built from, and what the
// analytic overlap tests read. Equal values mean the shape need not change.
struct ScaledShape {
  ColliderShape kind = ColliderShape::Box;
  glm::vec3 halfExtents{0};  // box
  float radius = 0;          // sphere, capsule
  float halfSegment = 0;     // capsule: half the distance between the cap centres
  int axis = 1;              // capsule
  glm::vec3 scale{1};        // mesh, terrain
  glm::vec3 offset{0};       // object origin → shape origin, object axes, scaled
  glm::vec3 terrainSize{0};
  int samplesX = 0;
  int samplesZ = 0;
  const void* data = nullptr;  // mesh vertices / terrain heights storage
  std::size_t count = 0;
  std::size_t count2 = 0;
  std::uint64_t contentHash = 0;
  bool operator==(const ScaledShape&) const = default;
};

ScaledShape scaleShape(const ShapeDesc& d, const glm::vec3& absScale);
std::uint64_t hashContent(const ShapeDesc& d);
// World AABB of a shape placed at `origin` (shape origin) with `rotation`.
Bounds shapeBounds(const ShapeDesc& d, const ScaledShape& s, const glm::vec3& origin, const glm::quat& rotation);

struct BodyEntry;
class Scene;

// What a query reads of a collider, one cache line per collider in an array
// parallel to Scene::colliders. The collider's broadphase proxy carries its
// slot (see slotGroup), so a query candidate is judged without touching the
// Bullet object or the entry.
struct alignas(64) QueryRecord {
  glm::vec3 position{0};  // the shape origin's pose
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 extent{0};  // box: half extents; sphere: x = radius; capsule: x = radius, y = half segment
  std::uint32_t layerBit = 0;  // 0 for a layer out of range
  ColliderShape kind = ColliderShape::Box;
  std::uint8_t axis = 1;  // capsule: 0, 1 or 2
  bool alive = true;      // neither the collider nor its object is being destroyed
  bool trigger = false;
  std::uint64_t serial = 0;
  Collider* collider = nullptr;
};

// Bullet reads a proxy's filter group only in its default callbacks, and
// only as "not zero" (our pair filter decides every pair), so a collider's
// group holds its slot: even and non-zero, apart from the bodies' odd
// DefaultFilter.
constexpr int slotGroup(std::size_t slot) { return static_cast<int>(slot * 2 + 2); }
constexpr bool isColliderGroup(int group) { return group > 0 && (group & 1) == 0; }
constexpr std::size_t slotOfGroup(int group) { return static_cast<std::size_t>(group / 2 - 1); }
// Likewise a collider's mask: every bit but this one for a trigger, so two
// solid colliders are told apart from the proxies alone.
constexpr int kSolidColliderBit = 1 << 30;
constexpr int colliderMask(bool trigger) {
  return trigger ? btBroadphaseProxy::AllFilter & ~kSolidColliderBit : btBroadphaseProxy::AllFilter;
}
static_assert(sizeof(QueryRecord) == 64);

struct ColliderEntry {
  // Projectiles with colliders come and go all the time: recycled blocks.
  SAVIA_POOLED_ALLOCATION
  Scene* scene = nullptr;
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  std::size_t index = 0;  // in Scene::colliders
  ColliderEntry* nextOnTransform = nullptr;  // the object's other colliders

  // The data a mesh or height-field shape reads, declared first so it
  // outlives the shape.
  std::unique_ptr<btTriangleMesh> mesh;
  std::vector<float> heightData;
  std::unique_ptr<btCollisionShape> shape;  // null: the shape is unusable (bad data)
  btCollisionObject bt;

  bool trigger = false;  // as classified for the Bullet pairs
  std::uint64_t serial = 0;
  ScaledShape scaled;

  bool shapeKnown = false;
  bool inBullet = false;
  // Scene::layerMembers this entry is listed in (-1: none) and where.
  std::int8_t listedLayer = -1;
  std::uint32_t listedAt = 0;
  // The object's pose and scale when last read.
  glm::vec3 objectPosition{0};
  glm::quat objectRotation{1, 0, 0, 0};
  glm::vec3 absScale{1};
  std::uint64_t chainKey = 0;
  std::uint64_t parentKey = 0;  // the ancestors alone: a change means a new parent
  // The shape's exact world box when Bullet's box was last refreshed (Bullet's
  // own contains it): a pose that leaves it alone (a capsule turning about its
  // axis) need not reach the broadphase. Concave shapes are always refreshed.
  Bounds box;
  bool boxKnown = false;

  // Classification the Bullet pairs were made with.
  BodyEntry* body = nullptr;
  const Transform* root = nullptr;
  int childIndex = -1;  // in the body's compound; -1 when not part of it
  glm::vec3 localPosition{0};  // relative to the body
  glm::quat localRotation{1, 0, 0, 0};
  std::uint64_t contentHash = 0;  // mesh / terrain data the shape was built from
  std::string reportedProblem;
};

// The pool's blocks are 16-byte aligned, as Bullet's objects need.
static_assert(alignof(ColliderEntry) <= 16);

struct BodyEntry {
  Scene* scene = nullptr;
  RigidBody* body = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  std::size_t index = 0;

  btSphereShape placeholder{0.05f};  // for a body without solid colliders
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> bt;  // after its shapes: goes first
  std::vector<ColliderEntry*> members;   // colliders moving with this body
  std::vector<ColliderEntry*> children;  // compound child i ↔ children[i]
  bool shapeless = true;
  bool compoundDirty = true;
  bool inBullet = false;
  bool kinematic = false;
  float appliedMass = -1;
  std::uint64_t chainKey = 0;
  btTransform lastWritten;
  glm::vec3 kinematicLastPos{0};
  glm::quat kinematicLastRot{1, 0, 0, 0};
  glm::vec3 preStepVelocity{0};
  bool reportedMesh = false;
  bool reportedMass = false;
};

// Bullet's default dispatcher asks whether both objects are awake; colliders
// are kept asleep so Bullet does not refresh their boxes every step (the
// service does it when they move), so their pairs are decided by the pair
// filter alone.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // serials, smaller first

struct TriggerPair {
  Handle<Collider> a, b;
  ColliderEntry* ea = nullptr;
  ColliderEntry* eb = nullptr;
  std::uint32_t stamp = 0;
  bool delivered = false;  // enter sent; an exit is owed
};

struct TouchPair {
  std::uint32_t stamp = 0;
};

// The slots a sphere query found, as bits, read out in slot order.
class FoundSlots {
 public:
  // Room for `slots` slots (grows with the scene, never in a query).
  void reserve(std::size_t slots) {
    if (bits_.size() * 64 < slots) bits_.resize((slots + 63) / 64);
  }
  void add(std::size_t slot) {
    const std::size_t w = slot >> 6;
    bits_[w] |= std::uint64_t{1} << (slot & 63);
    lo_ = std::min(lo_, w);
    hi_ = std::max(hi_, w + 1);
  }
  // Hands every slot to `fn` in increasing order and forgets them.
  template <class Fn>
  void drain(Fn&& fn) {
    for (std::size_t w = lo_; w < hi_; ++w) {
      for (std::uint64_t b = bits_[w]; b; b &= b - 1) fn(w * 64 + static_cast<std::size_t>(std::countr_zero(b)));
      bits_[w] = 0;
    }
    lo_ = SIZE_MAX;
    hi_ = 0;
  }

 private:
  std::vector<std::uint64_t> bits_;
  std::size_t lo_ = SIZE_MAX, hi_ = 0;
};

class Scene {
 public:
  Scene(World& world, PhysicsService& service);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void addCollider(Collider& c);
  // `deliver`: send the trigger exits still owed (not while tearing down).
  void removeCollider(Collider& c, bool deliver = true);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  // Inline: a query runs it on every candidate the broadphase yields.
  bool sphereOverlaps(const QueryRecord& r, std::size_t slot, const glm::vec3& c, float radius) const {
    switch (r.kind) {
      case ColliderShape::Sphere: {
        const glm::vec3 d = c - r.position;
        const float reach = radius + r.extent.x;
        return glm::dot(d, d) <= reach * reach;
      }
      case ColliderShape::Box: {
        const glm::vec3 local = glm::conjugate(r.rotation) * (c - r.position);
        const glm::vec3 d = local - glm::clamp(local, -r.extent, r.extent);
        return glm::dot(d, d) <= radius * radius;
      }
      case ColliderShape::Capsule: {
        glm::vec3 local = glm::conjugate(r.rotation) * (c - r.position);
        local[r.axis] -= glm::clamp(local[r.axis], -r.extent.y, r.extent.y);
        const float reach = radius + r.extent.x;
        return glm::dot(local, local) <= reach * reach;
      }
      case ColliderShape::Mesh:
      case ColliderShape::Terrain:
        return concaveOverlaps(r, slot, c, radius);
    }
    return false;
  }
  bool concaveOverlaps(const QueryRecord& r, std::size_t slot, const glm::vec3& c, float radius) const;
  void readQueryState(ColliderEntry& e);
  QueryRecord& record(const ColliderEntry& e) { return queryRecords[e.index]; }
  const QueryRecord& record(const ColliderEntry& e) const { return queryRecords[e.index]; }

  // Brings Bullet up to date with the scene: every collider once a frame (their
  // fields may have changed), then only what moved or changed body since.
  void sync() {
    if (world.time().frameCount != seenFrame_)
      fullSync(false);
    else
      catchUp();
  }
  // `force`: also re-reads mesh and height data edited in place, and finds
  // every collider's body again.
  void fullSync(bool force);
  void step(float dt);
  void setGravity(const glm::vec3& g);

  // The record of the collider behind `proxy` when a query with `mask`
  // takes it; null for bodies and for what the mask or trigger rule leaves out.
  const QueryRecord* acceptForQuery(const btBroadphaseProxy* proxy, std::uint32_t mask, bool hitTriggers) const {
    if (!isColliderGroup(proxy->m_collisionFilterGroup)) return nullptr;
    return acceptRecord(queryRecords[slotOfGroup(proxy->m_collisionFilterGroup)], mask, hitTriggers);
  }
  static const QueryRecord* acceptRecord(const QueryRecord& r, std::uint32_t mask, bool hitTriggers) {
    if ((r.trigger && !hitTriggers) || !r.alive || !(mask & r.layerBit)) return nullptr;
    return &r;
  }

  // Whether the layers of `mask` hold at most `limit` colliders in Bullet
  // between them: a query on a few layers' few colliders (heroes, houses,
  // plants among a crowd of zombies) reads them straight instead of walking
  // every zombie the broadphase holds in the sphere's box.
  bool fewMembers(std::uint32_t mask, std::size_t limit) const {
    std::size_t n = 0;
    for (std::uint32_t m = mask; m && n <= limit; m &= m - 1) n += layerMembers[static_cast<std::size_t>(std::countr_zero(m))].size();
    return n <= limit;
  }
  // Hands `fn(slot)` each collider in Bullet on the layers of `mask` (in no
  // particular order) while it returns true.
  template <class Fn>
  void forEachMember(std::uint32_t mask, Fn&& fn) const {
    for (std::uint32_t m = mask; m; m &= m - 1)
      for (const ColliderEntry* e : layerMembers[static_cast<std::size_t>(std::countr_zero(m))])
        if (!fn(e->index)) return;
  }

  World& world;
  PhysicsService& service;
  glm::vec3 gravity{0, -9.81f, 0};

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // in creation order (by serial)
  // In creation order (by serial); queryRecords[i] is colliders[i]'s.
  std::vector<QueryRecord> queryRecords;
  // The colliders in Bullet, by layer (any order).
  std::array<std::vector<ColliderEntry*>, kLayerCount> layerMembers;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  // Nodes come from a pool so colliders coming and going do not allocate.
  std::pmr::unsynchronized_pool_resource nodePool;
  std::pmr::unordered_map<const Transform*, ColliderEntry*> collidersByTransform{&nodePool};
  std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
  std::pmr::map<PairKey, TriggerPair> triggerPairs{&nodePool};
  std::pmr::map<PairKey, TouchPair> touchPairs{&nodePool};

  // How often colliders were re-read and their Bullet boxes refreshed.
  std::uint64_t refreshCount = 0;
  std::uint64_t boxUpdateCount = 0;

  // Scratch space of the queries (kept to avoid allocating per query): a
  // sphere query's finds, marked as slots and read out in slot order.
  FoundSlots foundSlots;
  std::vector<std::uint32_t> overlapScratch;

 private:
  // What a refresh re-reads besides the pose: `fields`, the shape and trigger
  // fields (once a frame: the per-query catch-up trusts them); `rehash`, mesh
  // and height data edited in place; `regroup`, the body and root (also done
  // when the object's parent changed).
  struct Reread {
    bool fields = true;
    bool rehash = false;
    bool regroup = false;
  };
  void refreshCollider(ColliderEntry& e, bool moved, Reread what);
  // Lists `e` under its layer while it is in Bullet, and nowhere otherwise.
  void relist(ColliderEntry& e);
  void refreshBox(ColliderEntry& e, bool shapeChanged);
  void rebuildShape(ColliderEntry& e, const ShapeDesc& d);
  void placeInBullet(ColliderEntry& e);
  void takeOutOfBullet(ColliderEntry& e);
  void attach(ColliderEntry& e, BodyEntry* body);
  void updateBody(BodyEntry& b);
  void rebuildCompound(BodyEntry& b);
  void applyBodySettings(BodyEntry& b);
  void placeBodyInBullet(BodyEntry& b);
  void takeBodyOutOfBullet(BodyEntry& b);
  BodyEntry* findBody(const ColliderEntry& e) const;
  void writeBack();
  void detectContacts();
  void beforeStep(float dt);
  void catchUp();
  // Refreshes the colliders and bodies on `t` and below it; `regroup`: also
  // those that did not move (a body came or went above them), fields and body.
  void refreshTree(Transform& t, bool regroup);
  // Whether `e`, on the root object `t`, only turned about its own upright
  // axis since it was read: a sphere, or a capsule along that axis, centred
  // on it, is then the same shape in the world (the zombies turning as they
  // walk), so queries may read it as it was.
  bool turnedInPlace(const ColliderEntry& e, const Transform& t) const;
  void linkCollider(ColliderEntry& e);
  // Slots from `slot` on moved: their entries and broadphase proxies learn it.
  void renumberFrom(std::size_t slot);
  void unlinkCollider(ColliderEntry& e);

  long seenFrame_ = -1;
  TransformJournal::Cursor journalCursor_;
  // Objects whose colliders must find their body again before the next query.
  std::vector<Handle<GameObject>> regroup_;
  std::vector<Transform*> treeScratch_;
  std::uint32_t stamp_ = 0;
  // Kept between steps so that contacts starting and ending every step do not
  // reach the heap (their lists can outgrow the block pool's largest block).
  struct PendingExit {
    Handle<GameObject> to;
    Handle<Collider> other;
  };
  std::vector<PendingExit> exitScratch_;
  std::vector<PairKey> enteredScratch_;
  std::vector<PairKey> newTouchScratch_;
};

// Contact delivery to the components of one object.
void deliverTriggerEnter(GameObject& to, Collider& other);
void deliverTriggerExit(GameObject& to, Collider& other);
void deliverCollision(GameObject& to, const Collision& c);

std::uint64_t chainKey(const Transform& t);
std::uint64_t parentKey(const Transform& t);

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace savia::physics_detail
