/*
 * Puts colliders into the physics scene when enabled and takes them out when disabled, destroyed
 * or destructed. Each concrete shape copies its fields into a ShapeDesc through describe(), still
 * unscaled. bounds() feeds that same description through the physics scaling helpers.
 */
#include "platform/physics/collider.h"

#include <atomic>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/detail/scene.h"
#include "platform/physics/physics_service.h"
#include "platform/physics/rigid_body.h"

namespace savia {
namespace {
// Atomic, so colliders constructed on different threads still get distinct numbers; the first gets
// 1, the next 2.
std::atomic<std::uint64_t> nextCreationIndex{1};
}

using physics_detail::ShapeDesc;

Collider::Collider() : creationIndex_(nextCreationIndex++) {}

Collider::~Collider() {
  // Normally gone already (onDisable); this covers a world torn down around it.
  if (entry_) entry_->scene->removeCollider(*this, false);
}

void Collider::onEnable() { world().service<PhysicsService>().scene_->addCollider(*this); }

void Collider::onDisable() {
  if (auto* s = world().findService<PhysicsService>()) s->scene_->removeCollider(*this);
}

void Collider::onDestroy() {
  if (auto* s = world().findService<PhysicsService>()) s->scene_->removeCollider(*this);
}

// The absolute scale makes a mirrored axis of -2 measure as 2. The offset is only rotated here, so
// it must come out of scaleShape already scaled.
Bounds Collider::bounds() const {
  ShapeDesc d;
  describe(d);
  const Transform& t = transform();
  const physics_detail::ScaledShape s = physics_detail::scaleShape(d, glm::abs(t.lossyScale()));
  const glm::quat r = t.rotation();
  return physics_detail::shapeBounds(d, s, t.position() + r * s.offset, r);
}

// Walks the parents afresh on each call. A disabled body does not end the search: an enabled one
// on the parent is then returned.
RigidBody* Collider::attachedRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// Shapes ---------------------------------------------------------------------------

void BoxCollider::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Box;
  out.center = center;
  out.size = size;
}

void SphereCollider::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Sphere;
  out.center = center;
  out.radius = radius;
}

void CapsuleCollider::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Capsule;
  out.center = center;
  out.radius = radius;
  out.height = height;
  // Relies on the enum order X, Y, Z giving 0, 1, 2.
  out.axis = static_cast<int>(direction);
}

void CharacterController::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Capsule;
  out.center = center;
  out.radius = radius;
  out.height = height;
  // Upright along Y, the same number as CapsuleDirection::Y.
  out.axis = 1;
}

// Hands out pointers, not copies, so the description must not outlive this component.
void MeshCollider::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Mesh;
  out.vertices = &vertices;
  out.triangles = &triangles;
}

void TerrainCollider::describe(ShapeDesc& out) const {
  out.kind = ColliderShape::Terrain;
  out.size = size;
  out.samplesX = samplesX;
  out.samplesZ = samplesZ;
  out.heights = &heights;
}

SAVIA_REGISTER(BoxCollider)
SAVIA_REGISTER(SphereCollider)
SAVIA_REGISTER(CapsuleCollider)
SAVIA_REGISTER(CharacterController)
SAVIA_REGISTER(MeshCollider)
SAVIA_REGISTER(TerrainCollider)

}  // namespace savia
