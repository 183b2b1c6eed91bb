// The physics scene over Bullet, in order:
//   - helpers: who is told of a contact, trigger and collision delivery;
//   - Bullet glue: the dispatcher and pair filter (layers, triggers);
//   - the scene: the Bullet world's set-up and teardown, gravity;
//   - colliders: adding, linking to bodies, shapes, refreshing moved ones;
//   - bodies: adding, compounds, body settings, updates;
//   - stepping: the fixed step, writing poses back, contacts and triggers.
#include "platform/physics/detail/scene.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics_service.h"
#include "platform/physics/rigid_body.h"

namespace savia::physics_detail {
namespace {

// Manifold points closer than this count as touching bodies. Bullet keeps
// points a little apart (up to its breaking threshold) to warm-start the
// solver; those are not contacts yet.
constexpr float kTouchDistance = 0.005f;
// The mass used in place of one that is smaller, negative, infinite or not a number.
constexpr float kMinMass = 1e-4f;

// Smaller serial first, so both orders of a pair give one key: serials 7 and 3 make {3, 7}.
// Serials stay fixed while slots shift.
PairKey keyOf(const ColliderEntry& a, const ColliderEntry& b) {
  return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
}

bool gone(const ColliderEntry& e) { return e.object->isDestroyed() || e.collider->isDestroyed(); }

bool isConcave(ColliderShape k) { return k == ColliderShape::Mesh || k == ColliderShape::Terrain; }

btTransform poseOf(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }

// The objects told about a contact of collider e: its own object, and the
// body's object when the collider sits on a child.
void recipientsOf(const ColliderEntry& e, PooledVector<Handle<GameObject>>& out) {
  out.push_back(e.object->handle());
  if (e.body && e.body->object != e.object) out.push_back(e.body->object->handle());
}

// Calls fn on the components present at the start. A hook may add, remove or destroy components,
// so the walk goes over handles and looks again before each call; it ends once the object is
// destroyed or inactive.
template <class Fn>
void forEachComponent(GameObject& to, Fn&& fn) {
  if (!to.activeInHierarchy() || to.isDestroyed()) return;
  PooledVector<Handle<Component>> list;  // recycled: contacts every step must not reach the heap
  list.reserve(to.components().size());
  for (auto& c : to.components()) list.push_back(c->handle());
  for (auto& h : list) {
    if (!to.activeInHierarchy() || to.isDestroyed()) return;
    Component* c = h.get();
    if (c && !c->isDestroyed()) fn(*c);
  }
}

}  // namespace

// The other collider is looked up again for each component, because the hook before may have
// destroyed it; the remaining components are then not told.
void deliverTriggerEnter(GameObject& to, Collider& other) {
  Handle<Collider> keep = handleOf(&other);
  forEachComponent(to, [&](Component& c) {
    if (Collider* o = keep.get()) c.onTriggerEnter(*o);
  });
}

void deliverTriggerExit(GameObject& to, Collider& other) {
  Handle<Collider> keep = handleOf(&other);
  forEachComponent(to, [&](Component& c) {
    if (Collider* o = keep.get()) c.onTriggerExit(*o);
  });
}

void deliverCollision(GameObject& to, const Collision& collision) {
  forEachComponent(to, [&](Component& c) { c.onCollisionEnter(collision); });
}

// A fingerprint of the transform and its ancestors, from their addresses and versions. A new
// version anywhere up the chain, or a new parent, changes it, so comparing it with a stored key
// tells whether something moved without working out a world pose.
std::uint64_t chainKey(const Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    h *= 1099511628211ull;
    h ^= p->version();
    h *= 1099511628211ull;
  }
  return h;
}

// Addresses of the ancestors without their versions: it changes on reparenting but not on
// movement, so a moving collider does not search for its body again.
std::uint64_t parentKey(const Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    h *= 1099511628211ull;
  }
  return h;
}

// Bullet glue ---------------------------------------------------------------------

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const bool ca = a->getUserIndex() == kColliderTag, cb = b->getUserIndex() == kColliderTag;
  // Collider objects are kept asleep, and Bullet's own test turns down two sleeping objects. The
  // pair filter has already reduced these pairs to those with a trigger, so they go ahead.
  if (ca && cb) return true;
  // Against a body the collider's sleep says nothing; the body's own activity decides.
  if (ca) return b->isActive();
  if (cb) return a->isActive();
  return btCollisionDispatcher::needsCollision(a, b);
}

// Bullet asks this when a pair forms and then keeps the pair. A collider or body whose role
// changes must therefore leave Bullet and come back, or its old pairs would live on under the old
// answer.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Collider against collider matters only for triggers; solid contacts come
  // from the bodies. A crowd's capsules overlap all the time, so this answer
  // comes from the proxies without reaching the objects.
  if (isColliderGroup(p0->m_collisionFilterGroup) && isColliderGroup(p1->m_collisionFilterGroup) &&
      (p0->m_collisionFilterMask & p1->m_collisionFilterMask & kSolidColliderBit))
    return false;
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  const int t0 = o0->getUserIndex(), t1 = o1->getUserIndex();
  if (t0 == kColliderTag && t1 == kColliderTag) {
    auto* a = static_cast<ColliderEntry*>(o0->getUserPointer());
    auto* b = static_cast<ColliderEntry*>(o1->getUserPointer());
    if (!a->trigger && !b->trigger) return false;
    // Colliders of one body ignore each other, while a body's collider and a static one differ
    // here because one side is null. With no body on either side, sharing a root transform plays
    // that part.
    if (a->body || b->body) return a->body != b->body;
    return a->root != b->root;
  }
  if (t0 == kBodyTag && t1 == kBodyTag) {
    auto* a = static_cast<BodyEntry*>(o0->getUserPointer());
    auto* b = static_cast<BodyEntry*>(o1->getUserPointer());
    // A body without solid children carries a placeholder shape, which must not touch anything.
    if (a->shapeless || b->shapeless) return false;
    return !(a->kinematic && b->kinematic);
  }
  // Lets through one body with one collider. The proxies come in either order, so the tags decide
  // below which is which.
  if ((t0 != kBodyTag && t1 != kBodyTag) || (t0 != kColliderTag && t1 != kColliderTag)) return false;
  auto* body = static_cast<BodyEntry*>((t0 == kBodyTag ? o0 : o1)->getUserPointer());
  auto* c = static_cast<ColliderEntry*>((t0 == kColliderTag ? o0 : o1)->getUserPointer());
  if (body->shapeless || body->kinematic) return false;
  // A body meets the solid static colliders; its own colliders and every
  // trigger are handled through the collider objects.
  return !c->trigger && !c->body;
}

// Scene ---------------------------------------------------------------------------

Scene::Scene(World& w, PhysicsService& s) : world(w), service(s) {
  // How far a box may move before its broadphase node is re-inserted: with
  // Bullet's 5 cm a walking crowd re-inserts every collider every frame.
  // Queries and contacts are exact whatever the margin; it is a process-wide
  // Bullet setting, the same for every world.
  gDbvtMargin = kBroadphaseMargin;
  dynamics.setGravity(bt(gravity));
  // Colliders are refreshed by the service when they move.
  dynamics.setForceUpdateAllAabbs(false);
  // Set while the world is still empty, since the filter is asked as pairs form.
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
}

// Bullet objects leave the world before the entries that own them are freed, and entry_ is cleared
// so that surviving components do not point at a freed entry.
Scene::~Scene() {
  for (auto& e : colliders) {
    takeOutOfBullet(*e);
    e->collider->entry_ = nullptr;
  }
  for (auto& b : bodies) {
    takeBodyOutOfBullet(*b);
    b->body->entry_ = nullptr;
  }
  colliders.clear();
  bodies.clear();
}

void Scene::setGravity(const glm::vec3& g) {
  gravity = g;
  dynamics.setGravity(bt(g));
  // Bodies opt out of the world's gravity in addBody, so the new value has to be handed to them
  // one by one.
  for (auto& b : bodies) applyBodySettings(*b);
}

// Takes in what can change without the transform moving: the layer and whether something was
// destroyed. Layer 5 becomes bit 32; a layer out of range becomes 0 and puts the collider in no
// layer list.
void Scene::readQueryState(ColliderEntry& e) {
  QueryRecord& r = record(e);
  const int layer = e.object->layer();
  r.layerBit = layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
  r.alive = !e.object->isDestroyed() && !e.collider->isDestroyed();
  relist(e);
}

void Scene::relist(ColliderEntry& e) {
  const std::uint32_t bit = record(e).layerBit;
  // A collider is listed while it is in Bullet and has a valid layer. The count of trailing zeros
  // turns the bit back into the layer: 32 gives 5.
  const int layer = e.inBullet && bit ? std::countr_zero(bit) : -1;
  if (layer == e.listedLayer) return;
  if (e.listedLayer >= 0) {
    auto& list = layerMembers[static_cast<std::size_t>(e.listedLayer)];
    // The last member fills the hole and learns its new position before the list shrinks. When e
    // is itself the last, it just overwrites itself.
    list[e.listedAt] = list.back();
    list[e.listedAt]->listedAt = e.listedAt;
    list.pop_back();
  }
  e.listedLayer = static_cast<std::int8_t>(layer);
  if (layer >= 0) {
    auto& list = layerMembers[static_cast<std::size_t>(layer)];
    e.listedAt = static_cast<std::uint32_t>(list.size());
    list.push_back(&e);
  }
}

// Colliders -------------------------------------------------------------------------

void Scene::addCollider(Collider& c) {
  if (c.entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->scene = this;
  e->collider = &c;
  e->object = &c.gameObject();
  e->transform = &e->object->transform();
  e->serial = c.creationIndex();
  e->bt.setUserIndex(kColliderTag);
  // Bullet holds the entry's address. The entry lives behind a unique_ptr, so shifting the slots
  // does not move it.
  e->bt.setUserPointer(e.get());
  ColliderEntry& ref = *e;
  c.entry_ = &ref;
  // Slots follow creation order, so a query's finds read out in slot order
  // are in creation order. A new collider is nearly always the newest, and
  // one that goes a recent one (a projectile): few slots move either way.
  auto at = std::upper_bound(colliders.begin(), colliders.end(), ref.serial,
                             [](std::uint64_t serial, const auto& other) { return serial < other->serial; });
  const auto slot = static_cast<std::size_t>(at - colliders.begin());
  colliders.insert(at, std::move(e));
  // Query records run parallel to colliders, slot for slot, so an insert or erase in one must be
  // matched in the other.
  QueryRecord& r = *queryRecords.emplace(queryRecords.begin() + static_cast<std::ptrdiff_t>(slot));
  r.serial = ref.serial;
  r.collider = &c;
  renumberFrom(slot);
  // A sphere query finds at most every collider: its lists grow with the
  // scene, never in a query.
  if (overlapScratch.capacity() < colliders.size()) overlapScratch.reserve(colliders.size() * 2);
  foundSlots.reserve(colliders.size() * 2);
  linkCollider(ref);
  // With shapeKnown still false, this first refresh reads the pose, builds the shape, finds the
  // body and puts the collider in Bullet.
  refreshCollider(ref, true, {.fields = true, .rehash = false, .regroup = true});
}

// Must follow an insert or erase in colliders. The slot is also written into the proxy's filter
// group, which would otherwise lead to the wrong record; colliders without a proxy get theirs in
// placeInBullet.
void Scene::renumberFrom(std::size_t slot) {
  for (std::size_t i = slot; i < colliders.size(); ++i) {
    colliders[i]->index = i;
    if (btBroadphaseProxy* proxy = colliders[i]->bt.getBroadphaseHandle()) proxy->m_collisionFilterGroup = slotGroup(i);
  }
}

void Scene::linkCollider(ColliderEntry& e) {
  auto [it, added] = collidersByTransform.try_emplace(e.transform, &e);
  if (!added) {
    // Several colliders on one object form a linked list through their entries, with the newest at
    // the head.
    e.nextOnTransform = it->second;
    it->second = &e;
  }
}

void Scene::unlinkCollider(ColliderEntry& e) {
  auto it = collidersByTransform.find(e.transform);
  if (it == collidersByTransform.end()) return;
  // Following the link rather than the entry makes removing the head the same as removing one
  // further down.
  ColliderEntry** link = &it->second;
  while (*link && *link != &e) link = &(*link)->nextOnTransform;
  if (*link) *link = e.nextOnTransform;
  e.nextOnTransform = nullptr;
  // An empty list leaves the map too, so no key remains for a transform that may soon be
  // destroyed.
  if (!it->second) collidersByTransform.erase(it);
}

void Scene::removeCollider(Collider& c, bool deliver) {
  ColliderEntry* e = c.entry_;
  if (!e) return;

  // Exits owed for overlaps that were announced; sent once the scene no
  // longer holds the collider, since a handler may change the scene again.
  // From the block pool: projectiles leaving their triggers every frame must
  // not reach the heap (a handler may remove another collider meanwhile, so
  // the list is this call's own).
  struct Exit {
    Handle<GameObject> to;
    Handle<Collider> other;
  };
  PooledVector<Exit> exits;
  PooledVector<Handle<GameObject>> mine, theirs;
  for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
    TriggerPair& p = it->second;
    if (p.ea != e && p.eb != e) {
      ++it;
      continue;
    }
    // An exit is owed only for an enter that was announced; with deliver false the pairs vanish
    // silently.
    if (p.delivered && deliver) {
      ColliderEntry* other = p.ea == e ? p.eb : p.ea;
      Handle<Collider> otherCollider = p.ea == e ? p.b : p.a;
      mine.clear();
      theirs.clear();
      // Recipients are gathered here because attach below clears e->body, after which the body's
      // object could no longer be found.
      recipientsOf(*other, theirs);
      recipientsOf(*e, mine);
      for (auto& h : theirs) exits.push_back({h, handleOf(&c)});
      for (auto& h : mine) exits.push_back({h, otherCollider});
    }
    it = triggerPairs.erase(it);
  }
  for (auto it = touchPairs.begin(); it != touchPairs.end();) {
    if (it->first.first == e->serial || it->first.second == e->serial)
      it = touchPairs.erase(it);
    else
      ++it;
  }

  attach(*e, nullptr);
  takeOutOfBullet(*e);
  unlinkCollider(*e);
  // The index is read before the erase, which frees the entry; e must not be used after it.
  const std::size_t i = e->index;
  c.entry_ = nullptr;
  colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
  queryRecords.erase(queryRecords.begin() + static_cast<std::ptrdiff_t>(i));
  renumberFrom(i);

  for (auto& x : exits)
    if (GameObject* to = x.to.get())
      if (Collider* other = x.other.get()) deliverTriggerExit(*to, *other);
}

// Walks up from the collider's own object and takes the nearest body, so a child with its own
// RigidBody keeps its colliders from the parent's. Null means static.
BodyEntry* Scene::findBody(const ColliderEntry& e) const {
  for (const Transform* t = e.transform; t; t = t->parent()) {
    auto it = bodyByObject.find(&t->gameObject());
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

// Moves a collider between member lists and marks both compounds for rebuilding. The child index
// goes back to -1 until rebuildCompound hands out a new one, so a stale index cannot move another
// collider's child shape.
void Scene::attach(ColliderEntry& e, BodyEntry* body) {
  if (e.body == body) return;
  if (e.body) {
    std::erase(e.body->members, &e);
    e.body->compoundDirty = true;
  }
  e.body = body;
  e.childIndex = -1;
  if (body) {
    body->members.push_back(&e);
    body->compoundDirty = true;
  }
}

void Scene::placeInBullet(ColliderEntry& e) {
  // A collider whose shape was rejected or is still empty stays out, and refreshCollider tries
  // again on later refreshes.
  if (e.inBullet || !e.shape) return;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Triggers and colliders of a body detect but do not push. For the latter, the solid contacts
  // come from the body's compound.
  if (e.trigger || e.body) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.bt.setCollisionFlags(flags);
  e.bt.setCollisionShape(e.shape.get());
  e.bt.forceActivationState(ISLAND_SLEEPING);
  dynamics.addCollisionObject(&e.bt, slotGroup(e.index), colliderMask(e.trigger));
  e.inBullet = true;
  relist(e);
  // Adding takes the bare shape box; Bullet's own refresh widens it by the
  // contact margin like every moved object's.
  refreshBox(e, true);
}

// Removal also drops Bullet's pairs for the object, so putting it back asks the pair filter
// afresh.
void Scene::takeOutOfBullet(ColliderEntry& e) {
  if (!e.inBullet) return;
  dynamics.removeCollisionObject(&e.bt);
  e.inBullet = false;
  relist(e);
}

void Scene::rebuildShape(ColliderEntry& e, const ShapeDesc& d) {
  // The shape goes first: mesh and terrain shapes point into the mesh and height data freed next.
  // The collider must already be out of Bullet. A return by way of bad leaves the shape null.
  e.shape.reset();
  e.mesh.reset();
  e.heightData.clear();
  const ScaledShape& s = e.scaled;
  // Reported once per distinct fault, so fixing one field and breaking
  // another is heard again.
  auto bad = [&](const std::string& why) {
    if (e.reportedProblem != why)
      world.log().error("El {0} de \"{1}\" {2}; no choca con nada", e.collider->type().name, e.object->path(), why);
    e.reportedProblem = why;
  };
  switch (s.kind) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(bt(s.halfExtents));
      const float smallest = std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z));
      // The margin is taken from inside the box, so a thin box needs a smaller one: a smallest
      // half-size of 0.05 gives 0.01, and 0.2 or more gives the full 0.04.
      box->setMargin(std::min(0.04f, smallest * 0.2f));
      e.shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      e.shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ColliderShape::Capsule: {
      // Bullet measures a capsule between its cap centres, without the caps.
      const float cylinder = s.halfSegment * 2;
      if (s.axis == 0)
        e.shape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      else if (s.axis == 2)
        e.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      else
        e.shape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& v = *d.vertices;
      const auto& t = *d.triangles;
      if (t.empty()) return;  // nothing to collide with yet (often filled in right after creation)
      if (t.size() % 3 != 0) return bad("tiene " + std::to_string(t.size()) + " índices, que no forman triángulos completos");
      // Indices are checked before use, since the loop below reads the vertices with them
      // unchecked.
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] < 0 || static_cast<std::size_t>(t[i]) >= v.size())
          return bad("usa el vértice " + std::to_string(t[i]) + " (índice " + std::to_string(i) + ") y solo tiene " +
                     std::to_string(v.size()));
      e.mesh = std::make_unique<btTriangleMesh>(true, false);
      // Scale is baked into the vertices, so the object's pose needs just position and rotation,
      // as concaveOverlaps expects.
      for (std::size_t i = 0; i < t.size(); i += 3)
        e.mesh->addTriangle(bt(v[t[i]] * s.scale), bt(v[t[i + 1]] * s.scale), bt(v[t[i + 2]] * s.scale), false);
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true, true);
      break;
    }
    case ColliderShape::Terrain: {
      int sx = d.samplesX, sz = d.samplesZ;
      if (!(d.size.x > 0) || !(d.size.z > 0)) return bad("tiene un tamaño sin superficie");
      if (!d.heights || d.heights->empty()) {
        // Without heights the terrain is a flat patch: four zero samples stretched over the full
        // size.
        sx = sz = 2;
        e.heightData.assign(4, 0.f);
      } else {
        if (sx < 2 || sz < 2)
          return bad("necesita al menos 2 × 2 muestras (tiene " + std::to_string(sx) + " × " + std::to_string(sz) + ")");
        if (d.heights->size() != static_cast<std::size_t>(sx) * static_cast<std::size_t>(sz))
          return bad("tiene " + std::to_string(d.heights->size()) + " alturas para " + std::to_string(sx) + " × " +
                     std::to_string(sz) + " muestras");
        e.heightData.resize(d.heights->size());
        for (std::size_t i = 0; i < d.heights->size(); ++i) e.heightData[i] = (*d.heights)[i] * d.size.y * s.scale.y;
      }
      const auto [lo, hi] = std::minmax_element(e.heightData.begin(), e.heightData.end());
      // The field reads heightData in place rather than copying it, which is why the entry owns
      // that array for as long as the shape lives.
      auto field = std::make_unique<btHeightfieldTerrainShape>(sx, sz, e.heightData.data(), *lo, *hi, 1, false);
      // Samples lie one unit apart before scaling, so this is the grid spacing: 100 units over 101
      // samples gives 1. The vertical factor is 1 because the heights are already scaled.
      field->setLocalScaling(btVector3(d.size.x * s.scale.x / static_cast<float>(sx - 1), 1,
                                       d.size.z * s.scale.z / static_cast<float>(sz - 1)));
      e.shape = std::move(field);
      break;
    }
  }
  e.reportedProblem.clear();
}

// Brings one collider up to date: query state, pose if moved, shape if its fields or scale
// changed, then body, world pose and Bullet. The flags in what say which costly parts to read
// again; the rest comes from the values cached in the entry.
void Scene::refreshCollider(ColliderEntry& e, bool moved, Reread what) {
  ++refreshCount;
  Transform& t = *e.transform;
  readQueryState(e);
  if (!e.shapeKnown) what.fields = what.regroup = true;
  bool rescaled = false;
  if (moved || !e.shapeKnown) {
    const std::uint64_t parents = parentKey(t);
    // A new ancestor may bring another body or root, so the collider has to be grouped again.
    if (parents != e.parentKey) what.regroup = true;
    e.parentKey = parents;
    e.chainKey = chainKey(t);
    e.objectPosition = t.position();
    e.objectRotation = t.rotation();
    const glm::vec3 absScale = glm::abs(t.lossyScale());
    rescaled = absScale != e.absScale;
    e.absScale = absScale;
  }

  ShapeDesc d;
  ScaledShape s = e.scaled;
  bool rebuild = false;
  if (what.fields || rescaled) {
    e.collider->describe(d);
    s = scaleShape(d, e.absScale);
    rebuild = !e.shapeKnown || !(s == e.scaled);
    // Hashing reads the whole array, so edits made in place are looked for only when the caller
    // asks for a rehash.
    if (!rebuild && isConcave(s.kind) && what.rehash) rebuild = hashContent(d) != e.contentHash;
  }

  const bool trigger = e.collider->isTrigger;
  BodyEntry* body = what.regroup ? findBody(e) : e.body;
  const Transform* root = what.regroup ? t.root() : e.root;
  const bool reclassify = trigger != e.trigger || body != e.body || root != e.root;
  // Leaves before anything changes: rebuildShape frees the shape Bullet is using, and the existing
  // pairs were filtered for the old role. The end of this method puts it back.
  if (rebuild || reclassify) takeOutOfBullet(e);
  QueryRecord& r = record(e);
  if (rebuild) {
    e.scaled = s;
    r.kind = s.kind;
    r.axis = static_cast<std::uint8_t>(std::clamp(s.axis, 0, 2));
    // The ray tests read this layout: half-sizes for a box; radius in x and half-segment in y for
    // a sphere or capsule.
    r.extent = s.kind == ColliderShape::Box ? s.halfExtents : glm::vec3(s.radius, s.halfSegment, 0);
    e.shapeKnown = true;
    if (isConcave(s.kind)) e.contentHash = hashContent(d);
    rebuildShape(e, d);
  }
  const bool joined = body != e.body;
  if (joined) attach(e, body);
  if (e.body && (rebuild || trigger != e.trigger)) e.body->compoundDirty = true;
  e.trigger = r.trigger = trigger;
  e.root = root;

  // The offset is already scaled, so turning it with the object gives the shape's centre: an
  // offset of (0, 1, 0) on an object lying on its side moves the shape sideways.
  const glm::vec3 position = e.objectPosition + e.objectRotation * s.offset;
  const bool posed = position != r.position || e.objectRotation != r.rotation;
  if (posed || rebuild) {
    r.position = position;
    r.rotation = e.objectRotation;
    e.bt.setWorldTransform(poseOf(r.position, r.rotation));
  }

  if (e.body && (posed || rebuild || joined || moved)) {
    Transform& bodyTransform = *e.body->transform;
    const glm::quat inv = glm::conjugate(bodyTransform.rotation());
    const glm::vec3 lp = inv * (r.position - bodyTransform.position());
    const glm::quat lr = inv * r.rotation;
    // When a body carries its collider along, the pose relative to it normally stays equal and the
    // compound is left alone.
    if (joined || lp != e.localPosition || lr != e.localRotation) {
      e.localPosition = lp;
      e.localRotation = lr;
      // With a rebuild pending, the child index may be out of date, and rebuildCompound reads the
      // new local pose anyway.
      if (e.childIndex >= 0 && !e.body->compoundDirty && e.body->compound)
        e.body->compound->updateChildTransform(e.childIndex, poseOf(lp, lr), true);
    }
  }

  if (!e.inBullet)
    placeInBullet(e);
  else if (posed)
    refreshBox(e, false);
}

// Tells Bullet the collider's new box, skipping the broadphase work when a box, sphere or capsule
// still fills the same bounds. Mesh and terrain go to Bullet each time, as their bounds would need
// the full data.
void Scene::refreshBox(ColliderEntry& e, bool shapeChanged) {
  const QueryRecord& r = record(e);
  if (!isConcave(e.scaled.kind)) {
    // An empty description is enough here, because shapeBounds reads it for mesh and terrain
    // alone.
    const Bounds box = shapeBounds(ShapeDesc{}, e.scaled, r.position, r.rotation);
    const bool same = !shapeChanged && e.boxKnown && box.center == e.box.center && box.extents == e.box.extents;
    e.box = box;
    e.boxKnown = true;
    if (same) return;
  } else {
    e.boxKnown = false;
  }
  ++boxUpdateCount;
  dynamics.updateSingleAabb(&e.bt);
}

// Checks the whole scene instead of following the journal. With force set, it also hashes mesh and
// terrain contents again and searches for bodies anew.
void Scene::fullSync(bool force) {
  // Reading with an empty callback moves the cursor past the entries this pass covers, so the next
  // catchUp does not repeat them.
  world.transformJournal().readSince(journalCursor_, [](Transform&) {});
  // Objects a body came to or left find it again first; the pass below
  // re-reads every collider's fields but trusts the bodies otherwise.
  for (auto& h : regroup_)
    if (GameObject* o = h.get()) refreshTree(o->transform(), true);
  regroup_.clear();
  for (auto& up : colliders) {
    ColliderEntry& e = *up;
    refreshCollider(e, chainKey(*e.transform) != e.chainKey, {.fields = true, .rehash = force, .regroup = force});
  }
  // Bodies come after the colliders, since their compounds are built from the colliders' shapes
  // and local poses.
  for (auto& b : bodies) updateBody(*b);
  seenFrame_ = world.time().frameCount;
}

// Refreshes just the trees under transforms the journal lists since the last read. When readSince
// reports that it could not give a complete account, the full pass takes over.
void Scene::catchUp() {
  const bool current = world.transformJournal().readSince(journalCursor_, [&](Transform& t) { refreshTree(t, false); });
  if (!current) return fullSync(false);
  // Refreshing never moves a transform, so nothing is added meanwhile.
  for (auto& h : regroup_)
    if (GameObject* o = h.get()) refreshTree(o->transform(), true);
  regroup_.clear();
}

// True when the object only turned in a way its shape cannot show: a ball or upright capsule
// spinning about the vertical. Bodies' colliders are left out because their pose within the body
// would change, and so are objects with a parent.
bool Scene::turnedInPlace(const ColliderEntry& e, const Transform& t) const {
  if (!e.shapeKnown || e.body || t.parent()) return false;
  const ScaledShape& s = e.scaled;
  if (s.kind != ColliderShape::Sphere && !(s.kind == ColliderShape::Capsule && s.axis == 1)) return false;
  // A centre off the vertical axis would swing around as the object turns.
  if (s.offset.x != 0 || s.offset.z != 0) return false;
  // Turns built from a look direction leave the upright axis off by a few
  // units in the last place: within a millionth of a radian (a micrometre at
  // the top of a zombie) counts as upright still.
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 tilt = glm::cross(t.rotation() * up, e.objectRotation * up);
  return t.position() == e.objectPosition && glm::dot(tilt, tilt) <= 1e-12f && glm::abs(t.lossyScale()) == e.absScale;
}

// Walks down from top with a stack, since moving a parent moves its children. The stack is a
// member reused between calls, so nothing called from the loop may start another refreshTree.
void Scene::refreshTree(Transform& top, bool regroup) {
  treeScratch_.clear();
  treeScratch_.push_back(&top);
  while (!treeScratch_.empty()) {
    Transform* t = treeScratch_.back();
    treeScratch_.pop_back();
    if (auto it = collidersByTransform.find(t); it != collidersByTransform.end())
      for (ColliderEntry* e = it->second; e; e = e->nextOnTransform) {
        // If the journal names both a parent and its child, the second visit finds the key already
        // updated and does not refresh the shape again.
        const bool moved = chainKey(*t) != e->chainKey;
        if (moved && !regroup && turnedInPlace(*e, *t)) {
          // The same shape in the world: the next full sync refreshes it
          // once, with whatever else moves it before then.
          readQueryState(*e);
          // The stored chain key stays old, so the collider still counts as moved at the next full
          // sync.
          continue;
        }
        if (moved || regroup)
          refreshCollider(*e, moved, {.fields = regroup, .rehash = false, .regroup = regroup});
        else
          readQueryState(*e);
      }
    if (auto it = bodyByObject.find(&t->gameObject()); it != bodyByObject.end()) updateBody(*it->second);
    for (Transform* child : t->children()) treeScratch_.push_back(child);
  }
}

// Bodies --------------------------------------------------------------------------

void Scene::addBody(RigidBody& rb) {
  if (rb.entry_) return;
  auto b = std::make_unique<BodyEntry>();
  b->scene = this;
  b->body = &rb;
  b->object = &rb.gameObject();
  b->transform = &b->object->transform();
  b->index = bodies.size();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b->placeholder, btVector3(1, 1, 1));
  b->bt = std::make_unique<btRigidBody>(info);
  b->bt->setUserIndex(kBodyTag);
  b->bt->setUserPointer(b.get());
  // Gravity is set body by body in applyBodySettings, which is what lets useGravity turn it off
  // for one of them.
  b->bt->setFlags(b->bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->bt->setWorldTransform(poseOf(b->transform->position(), b->transform->rotation()));
  b->bt->setInterpolationWorldTransform(b->bt->getWorldTransform());
  // Starting equal to Bullet's pose, so writeBack leaves the transform alone until the body really
  // moves.
  b->lastWritten = b->bt->getWorldTransform();
  b->chainKey = chainKey(*b->transform);
  b->kinematicLastPos = b->transform->position();
  b->kinematicLastRot = b->transform->rotation();
  b->bt->setLinearVelocity(bt(rb.velocity_));
  b->bt->setAngularVelocity(bt(rb.angularVelocity_));
  b->bt->setSleepingThresholds(0.1f, 0.1f);
  BodyEntry& ref = *b;
  rb.entry_ = &ref;
  bodyByObject[ref.object] = &ref;
  bodies.push_back(std::move(b));
  // The body is not in Bullet yet. The next sync goes through this object's tree, hands the
  // colliders over and places the body.
  regroup_.push_back(ref.object->handle());
}

void Scene::removeBody(RigidBody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b) return;
  // Speeds are kept in the component, and addBody reads them back, so a body that is removed and
  // added again carries on as it was.
  rb.velocity_ = gl(b->bt->getLinearVelocity());
  rb.angularVelocity_ = gl(b->bt->getAngularVelocity());
  // Its colliders turn static until a sync finds them a body again; they
  // leave Bullet so they come back with pairs made for their new role.
  for (ColliderEntry* m : b->members) {
    m->body = nullptr;
    m->childIndex = -1;
    takeOutOfBullet(*m);
  }
  b->members.clear();
  takeBodyOutOfBullet(*b);
  bodyByObject.erase(b->object);
  const std::size_t i = b->index;
  // The last body takes the freed place and gets its index, so the order of bodies is not their
  // creation order.
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  rb.entry_ = nullptr;
  bodies.pop_back();
  regroup_.push_back(rb.gameObject().handle());
}

void Scene::placeBodyInBullet(BodyEntry& b) {
  if (b.inBullet) return;
  // These groups let the body meet everything; PairFilter makes the real choice.
  dynamics.addRigidBody(b.bt.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inBullet = true;
}

void Scene::takeBodyOutOfBullet(BodyEntry& b) {
  if (!b.inBullet) return;
  dynamics.removeRigidBody(b.bt.get());
  b.inBullet = false;
}

void Scene::rebuildCompound(BodyEntry& b) {
  // The body stays out while its shape is replaced, because its pairs hold contacts for the old
  // children. updateBody puts it back.
  takeBodyOutOfBullet(b);
  // Sorting by serial makes the child order independent of the order in which colliders were
  // attached.
  std::sort(b.members.begin(), b.members.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
  b.children.clear();
  for (ColliderEntry* m : b.members) {
    m->childIndex = -1;
    if (m->trigger || !m->shape) continue;
    // Bullet does not move triangle meshes or height fields under forces, so a dynamic body leaves
    // them out, while a kinematic one can carry them.
    if (isConcave(m->scaled.kind) && !b.kinematic) {
      if (!b.reportedMesh)
        world.log().warning("El {0} de \"{1}\" no puede moverse con el RigidBody dinámico de \"{2}\"; solo lo ven las consultas",
                            m->collider->type().name, m->object->path(), b.object->path());
      b.reportedMesh = true;
      continue;
    }
    compound->addChildShape(poseOf(m->localPosition, m->localRotation), m->shape.get());
    // Position in children equals the child number in the compound; entryFor relies on this to
    // turn a contact's index into a collider.
    m->childIndex = static_cast<int>(b.children.size());
    b.children.push_back(m);
  }
  b.shapeless = b.children.empty();
  b.bt->setCollisionShape(b.shapeless ? static_cast<btCollisionShape*>(&b.placeholder) : compound.get());
  // Bullet was given the new shape just above, so freeing the old compound here leaves it no
  // dangling pointer.
  b.compound = std::move(compound);
  b.compoundDirty = false;
  b.appliedMass = -1;  // inertia follows the new shape
}

void Scene::applyBodySettings(BodyEntry& b) {
  RigidBody& rb = *b.body;
  btRigidBody& body = *b.bt;
  float mass = rb.mass;
  // Written as a negation so that a mass that is not a number fails the test as well.
  if (!(mass >= kMinMass) || !std::isfinite(mass)) {
    if (!b.reportedMass)
      world.log().error("La masa del RigidBody de \"{0}\" debe ser positiva (es {1}); se usa {2}", b.object->path(), mass,
                        kMinMass);
    b.reportedMass = true;
    mass = kMinMass;
  } else {
    b.reportedMass = false;
  }
  if (b.kinematic) {
    // appliedMass doubles as a state: 0 means set up as kinematic, -1 means apply again, and any
    // other value is the dynamic mass in force. The minimum mass keeps a dynamic body from ever
    // reading as kinematic.
    if (b.appliedMass != 0) {
      body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
      body.updateInertiaTensor();
      b.appliedMass = 0;
    }
  } else if (mass != b.appliedMass) {
    body.setCollisionFlags(0);
    btVector3 inertia(0, 0, 0);
    if (b.shapeless)
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a half-unit ball
    else
      b.compound->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // A body that was kinematic had sleeping switched off; as a dynamic one it may rest again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    b.appliedMass = mass;
  }
  // Comes after the mass, because Bullet turns this acceleration into a force using the mass it
  // holds at that moment.
  body.setGravity(rb.useGravity && !b.kinematic ? bt(gravity) : btVector3(0, 0, 0));
  body.setDamping(0, 0);  // drag is applied by the service (any value, not only 0..1)
  body.setLinearFactor(btVector3(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1));
  const bool all = rb.freezeRotation;
  body.setAngularFactor(
      btVector3(all || rb.freezeRotationX ? 0 : 1, all || rb.freezeRotationY ? 0 : 1, all || rb.freezeRotationZ ? 0 : 1));
}

// Brings a body in line with its transform and component. The order matters: the compound is
// rebuilt before the settings because inertia is worked out from it, and the body enters Bullet
// last, with flags and mass already right.
void Scene::updateBody(BodyEntry& b) {
  const std::uint64_t key = chainKey(*b.transform);
  // writeBack stores the key after its own writes, so a different key here means something else
  // moved the transform or an ancestor.
  if (key != b.chainKey) {
    // Moved by hand: the body goes where its transform is.
    const btTransform pose = poseOf(b.transform->position(), b.transform->rotation());
    b.bt->setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the interpolation pose:
    // Bullet turns the move into the speed it pushes others with.
    if (!b.kinematic) b.bt->setInterpolationWorldTransform(pose);
    b.lastWritten = pose;
    if (b.inBullet) dynamics.updateSingleAabb(b.bt.get());
    if (!b.kinematic) b.bt->activate(true);
    b.chainKey = key;
  }
  if (b.body->isKinematic != b.kinematic) {
    // The pair filter's answers depend on this flag, so the body leaves and returns with new
    // pairs. The rebuild also resets appliedMass, which makes the settings switch over.
    takeBodyOutOfBullet(b);
    b.kinematic = b.body->isKinematic;
    b.compoundDirty = true;  // mesh colliders join or leave
    if (!b.kinematic) b.bt->activate(true);
  }
  if (b.compoundDirty) rebuildCompound(b);
  applyBodySettings(b);
  placeBodyInBullet(b);
}

// Stepping ------------------------------------------------------------------------

void Scene::beforeStep(float dt) {
  for (auto& up : bodies) {
    BodyEntry& b = *up;
    RigidBody& rb = *b.body;
    btRigidBody& body = *b.bt;
    if (b.kinematic) {
      // Bullet derives a kinematic body's speed from how far it was moved;
      // kept here for the contacts' relative velocity.
      const glm::vec3 p = b.transform->position();
      // Moved 0.1 in a step of 0.02, the body counts as going at 5 per second.
      b.preStepVelocity = (p - b.kinematicLastPos) / dt;
      b.kinematicLastPos = p;
      rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = rb.pendingAngularAcceleration_ =
          rb.pendingAngularImpulse_ = glm::vec3(0);
      continue;
    }
    // Recovered from Bullet rather than the component, so it is the corrected mass; the lower
    // bound avoids dividing by zero.
    const float mass = static_cast<float>(1.0 / std::max(body.getInvMass(), 1e-12f));
    const glm::vec3 lin = gl(body.getLinearFactor());
    const glm::vec3 ang = gl(body.getAngularFactor());
    glm::vec3 v = gl(body.getLinearVelocity());
    glm::vec3 w = gl(body.getAngularVelocity());
    // Force depends on mass while acceleration does not: force 10 on mass 2 over 0.02 adds 0.1 to
    // the speed.
    const glm::vec3 dv = (rb.pendingForce_ / mass + rb.pendingAcceleration_) * dt;
    // Torque is spread over the step, but an impulse acts at once and so is not multiplied by dt.
    // Angular acceleration skips the inertia altogether.
    const glm::vec3 dw = gl(body.getInvInertiaTensorWorld() * bt(rb.pendingTorque_ * dt + rb.pendingAngularImpulse_)) +
                         rb.pendingAngularAcceleration_ * dt;
    // A sleeping body would ignore the new speed, so a push wakes it; with no push it is left to
    // rest.
    if (dv != glm::vec3(0) || dw != glm::vec3(0)) body.activate(true);
    v += dv * lin;
    w += dw * ang;
    // Exponential decay can slow a body but not reverse it, however large the drag: drag 1 over
    // 0.02 keeps about 98 percent of the speed.
    v *= std::exp(-std::max(0.f, rb.drag) * dt);
    w *= std::exp(-std::max(0.f, rb.angularDrag) * dt);
    body.setLinearVelocity(bt(v));
    body.setAngularVelocity(bt(w));
    // Saved before the solver changes it, so collision hooks see the speed of approach and not
    // that of the rebound.
    b.preStepVelocity = v;
    rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = rb.pendingAngularAcceleration_ =
        rb.pendingAngularImpulse_ = glm::vec3(0);
  }
}

void Scene::writeBack() {
  for (auto& up : bodies) {
    BodyEntry& b = *up;
    if (!b.inBullet || b.kinematic) continue;
    const btTransform& pose = b.bt->getWorldTransform();
    // An unmoved body is skipped, which keeps resting bodies from marking their transforms as
    // changed in each step.
    if (pose == b.lastWritten) continue;
    b.transform->setPositionAndRotation(gl(pose.getOrigin()), gl(pose.getRotation()));
    b.lastWritten = pose;
    // Taken after the write, or the next updateBody would mistake the simulation's own move for
    // one made by hand.
    b.chainKey = chainKey(*b.transform);
  }
}

void Scene::step(float dt) {
  // Refuses zero, negative and not-a-number steps; beforeStep divides by dt.
  if (!(dt > 0)) return;
  sync();
  for (auto& b : bodies) updateBody(*b);  // mass, gravity and the like may have changed
  beforeStep(dt);
  // Zero substeps makes Bullet advance by exactly dt in one go, without its own splitting or
  // interpolation.
  dynamics.stepSimulation(dt, 0);
  writeBack();
  // Colliders follow the poses just written, so contact hooks that query the scene find it where
  // the bodies now are.
  sync();
  detectContacts();
}

// Turns one side of a contact into its collider. A body's index picks the compound child; if it is
// out of range, a lone child is still certain, while with several the answer is null and the
// contact is dropped.
ColliderEntry* entryFor(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto* b = static_cast<BodyEntry*>(o->getUserPointer());
  if (index >= 0 && static_cast<std::size_t>(index) < b->children.size()) return b->children[index];
  if (b->children.size() == 1) return b->children[0];
  return nullptr;
}

// Compares this step's overlaps and touches with the remembered ones, then delivers exits, trigger
// enters and collisions in that order. Pairs seen now get the new stamp; an older stamp means the
// pair has ended. The pair maps are settled before the first handler runs.
void Scene::detectContacts() {
  ++stamp_;
  struct Touch {
    ColliderEntry* a = nullptr;  // smaller serial
    ColliderEntry* b = nullptr;
    PooledVector<ContactPoint> points;  // normals from b towards a
  };
  // An ordered map, so new touches are later reported in order of the colliders' creation and not
  // in Bullet's pair order.
  std::pmr::map<PairKey, Touch> touches{&nodePool};
  std::vector<PairKey>& entered = enteredScratch_;
  entered.clear();

  btBroadphasePairArray& pairs = dynamics.getPairCache()->getOverlappingPairArray();
  btManifoldArray manifolds;
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    if (!pair.m_algorithm) continue;
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (o0->getUserIndex() == kColliderTag && o1->getUserIndex() == kColliderTag) {
      bool overlap = false;
      // Triggers need a real overlap, at distance 0 or less; the small allowance of kTouchDistance
      // is for solid contacts alone.
      for (int m = 0; m < manifolds.size() && !overlap; ++m)
        for (int j = 0; j < manifolds[m]->getNumContacts() && !overlap; ++j)
          overlap = manifolds[m]->getContactPoint(j).getDistance() <= 0;
      if (!overlap) continue;
      auto* a = static_cast<ColliderEntry*>(o0->getUserPointer());
      auto* b = static_cast<ColliderEntry*>(o1->getUserPointer());
      if (a->serial > b->serial) std::swap(a, b);
      const PairKey key = keyOf(*a, *b);
      // Something destroyed this frame is gone for new contacts already.
      if (!triggerPairs.count(key) && (gone(*a) || gone(*b))) continue;
      auto [it, inserted] = triggerPairs.try_emplace(key);
      if (inserted) {
        it->second.a = handleOf(a->collider);
        it->second.b = handleOf(b->collider);
        it->second.ea = a;
        it->second.eb = b;
        entered.push_back(it->first);
      }
      it->second.stamp = stamp_;
      continue;
    }
    for (int m = 0; m < manifolds.size(); ++m) {
      const btPersistentManifold* mf = manifolds[m];
      for (int j = 0; j < mf->getNumContacts(); ++j) {
        const btManifoldPoint& pt = mf->getContactPoint(j);
        if (pt.getDistance() > kTouchDistance) continue;
        ColliderEntry* ca = entryFor(mf->getBody0(), pt.m_index0);
        ColliderEntry* cb = entryFor(mf->getBody1(), pt.m_index1);
        if (!ca || !cb || ca == cb || gone(*ca) || gone(*cb)) continue;
        glm::vec3 normal = gl(pt.m_normalWorldOnB);  // from body1 towards body0
        // Putting the smaller serial first may swap the sides, and the normal flips with them so
        // that it still points from b towards a.
        if (ca->serial > cb->serial) {
          std::swap(ca, cb);
          normal = -normal;
        }
        Touch& t = touches[keyOf(*ca, *cb)];
        t.a = ca;
        t.b = cb;
        t.points.push_back({(gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f, normal,
                            pt.getDistance(), ca->collider, cb->collider});
      }
    }
  }

  std::vector<PendingExit>& exits = exitScratch_;
  exits.clear();
  PooledVector<Handle<GameObject>> side;
  for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
    TriggerPair& p = it->second;
    if (p.stamp == stamp_) {
      ++it;
      continue;
    }
    if (p.delivered) {
      side.clear();
      // The entries are still valid here, as no handler has run since the pairs were checked.
      recipientsOf(*p.ea, side);
      for (auto& h : side) exits.push_back({h, p.b});
      side.clear();
      recipientsOf(*p.eb, side);
      for (auto& h : side) exits.push_back({h, p.a});
    }
    it = triggerPairs.erase(it);
  }

  std::vector<PairKey>& newTouches = newTouchScratch_;
  newTouches.clear();
  for (auto& [key, t] : touches) {
    // The insert succeeds just on the first step of a touch, so a lasting contact is reported once
    // until the two part.
    auto [it, inserted] = touchPairs.try_emplace(key);
    it->second.stamp = stamp_;
    if (inserted) newTouches.push_back(key);
  }
  std::erase_if(touchPairs, [&](const auto& kv) { return kv.second.stamp != stamp_; });

  // Delivery. Handlers may enable, disable or destroy anything, so each call
  // re-checks that the pair and both colliders are still there.
  for (auto& x : exits)
    if (GameObject* to = x.to.get())
      if (Collider* other = x.other.get()) deliverTriggerExit(*to, *other);

  std::sort(entered.begin(), entered.end());
  for (const PairKey& key : entered) {
    auto it = triggerPairs.find(key);
    if (it == triggerPairs.end() || it->second.delivered) continue;
    // Set before the calls, so if a handler removes one of the colliders midway, removeCollider
    // knows that an exit is owed.
    it->second.delivered = true;
    // Recipients are copied out as handles because a handler may erase the pair that it points to.
    PooledVector<std::pair<Handle<GameObject>, Handle<Collider>>> calls;
    side.clear();
    recipientsOf(*it->second.ea, side);
    for (auto& h : side) calls.emplace_back(h, it->second.b);
    side.clear();
    recipientsOf(*it->second.eb, side);
    for (auto& h : side) calls.emplace_back(h, it->second.a);
    for (auto& [to, other] : calls) {
      if (!triggerPairs.count(key)) break;
      GameObject* o = to.get();
      Collider* c = other.get();
      if (o && c) deliverTriggerEnter(*o, *c);
    }
  }

  for (const PairKey& key : newTouches) {
    if (!touchPairs.count(key)) continue;  // a handler removed one of the two
    // The raw entries in the touch can be used because removing either collider would have erased
    // the key checked above.
    Touch& t = touches[key];
    // Both sides' views, built before any handler runs.
    Collision forA, forB;
    forA.collider = t.b->collider;
    forA.thisCollider = t.a->collider;
    forA.gameObject = t.b->object;
    forA.rigidbody = t.b->body ? t.b->body->body : nullptr;
    forB.collider = t.a->collider;
    forB.thisCollider = t.b->collider;
    forB.gameObject = t.a->object;
    forB.rigidbody = t.a->body ? t.a->body->body : nullptr;
    const glm::vec3 va = t.a->body ? t.a->body->preStepVelocity : glm::vec3(0);
    const glm::vec3 vb = t.b->body ? t.b->body->preStepVelocity : glm::vec3(0);
    // With a at speed 3 and b at -2 along one axis, a's side sees 5 and b's side sees -5. A
    // collider without a body counts as still.
    forA.relativeVelocity = va - vb;
    forB.relativeVelocity = vb - va;
    for (const ContactPoint& p : t.points) {
      forA.contacts.push_back(p);
      // For b's side the normal is reversed and the two colliders trade places; point and
      // separation are the same from both.
      forB.contacts.push_back({p.point, -p.normal, p.separation, p.otherCollider, p.thisCollider});
    }
    PooledVector<std::pair<Handle<GameObject>, const Collision*>> calls;
    side.clear();
    recipientsOf(*t.a, side);
    for (auto& h : side) calls.emplace_back(h, &forA);
    side.clear();
    recipientsOf(*t.b, side);
    for (auto& h : side) calls.emplace_back(h, &forB);
    Handle<Collider> ha = handleOf(t.a->collider), hb = handleOf(t.b->collider);
    for (auto& [to, c] : calls) {
      // The Collision holds raw pointers, so delivery stops as soon as either collider is
      // destroyed or the pair is gone.
      if (!ha || !hb || !touchPairs.count(key)) break;
      if (GameObject* o = to.get()) deliverCollision(*o, *c);
    }
  }
}

}  // namespace savia::physics_detail
