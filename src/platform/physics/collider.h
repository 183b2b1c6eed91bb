#pragma once
// Collider components: the shapes that rays, overlaps, triggers and rigid
// bodies see. A collider follows its object's transform (position, rotation
// and scale); on an object under a RigidBody it moves with that body.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

class RigidBody;
class PhysicsService;
namespace physics_detail {
struct ColliderEntry;
struct ShapeDesc;
class Scene;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0};
  glm::vec3 extents{0};  // half the size on each axis

  glm::vec3 size() const { return extents * 2.f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  bool contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh, Terrain };

// Base of every collider. Not a component type of its own: data files name
// BoxCollider, SphereCollider, CapsuleCollider, CharacterController,
// MeshCollider or TerrainCollider.
class Collider : public Component {
  SAVIA_COMPONENT_BASE(Collider)
  ~Collider() override;

  // A trigger is a volume: it reports enter/exit and never blocks bodies.
  SAVIA_FIELD(bool, isTrigger) = false;

  virtual ColliderShape shape() const = 0;
  // World-space box around the shape as it stands now (also while disabled).
  Bounds bounds() const;
  // The body this collider moves with (the nearest enabled RigidBody on its
  // object or an ancestor), or null for a static collider. Known once the
  // collider is in the physics scene (enabled on an active object).
  RigidBody* attachedRigidbody() const;
  // Order of creation; overlap results and same-step contacts follow it.
  std::uint64_t creationIndex() const { return creationIndex_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // For the physics service: the shape in the object's frame, before scale.
  virtual void describe(physics_detail::ShapeDesc& out) const = 0;

 protected:
  Collider();

 private:
  friend class PhysicsService;
  friend class physics_detail::Scene;
  physics_detail::ColliderEntry* entry_ = nullptr;
  std::uint64_t creationIndex_ = 0;
};

class BoxCollider : public Collider {
  SAVIA_COMPONENT(BoxCollider)
 public:
  SAVIA_FIELD(glm::vec3, center){0};  // object-local
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, size){1};    // object-local, before the object's scale

  ColliderShape shape() const override { return ColliderShape::Box; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

class SphereCollider : public Collider {
  SAVIA_COMPONENT(SphereCollider)
 public:
  SAVIA_FIELD(glm::vec3, center){0};
  SAVIA_FIELD_IN(atLeast(0), float, radius) = 0.5f;  // scaled by the largest axis of the object's scale

  ColliderShape shape() const override { return ColliderShape::Sphere; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

// The axis a capsule runs along, in the object's frame.
enum class CapsuleDirection { X, Y, Z };
constexpr std::array<std::string_view, 3> enumNames(CapsuleDirection) { return {"X", "Y", "Z"}; }

class CapsuleCollider : public Collider {
  SAVIA_COMPONENT(CapsuleCollider)
 public:
  SAVIA_FIELD(glm::vec3, center){0};
  SAVIA_FIELD_IN(atLeast(0), float, radius) = 0.5f;
  SAVIA_FIELD_IN(atLeast(0), float, height) = 2;  // end to end, caps included (at least 2 × radius)
  SAVIA_FIELD(CapsuleDirection, direction) = CapsuleDirection::Y;

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

// The capsule of a walking character, upright. It is a solid collider like
// any other (switch it off with setEnabled(false)); the movement fields are
// kept for the level data but do not drive anything.
class CharacterController : public Collider {
  SAVIA_COMPONENT(CharacterController)
 public:
  SAVIA_FIELD(glm::vec3, center){0};
  SAVIA_FIELD_IN(atLeast(0), float, radius) = 0.5f;
  SAVIA_FIELD_IN(atLeast(0), float, height) = 2;
  SAVIA_FIELD_IN(between(0, 180), float, slopeLimit) = 45;
  SAVIA_FIELD_IN(atLeast(0), float, stepOffset) = 0.3f;
  SAVIA_FIELD_IN(atLeast(0), float, skinWidth) = 0.08f;

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

// A static triangle mesh (buildings, rocks). `triangles` holds three vertex
// indices per triangle. On a dynamic (non-kinematic) body it takes no part
// in the body's collisions; it is still hit by queries and triggers.
class MeshCollider : public Collider {
  SAVIA_COMPONENT(MeshCollider)
 public:
  SAVIA_FIELD(std::vector<glm::vec3>, vertices);  // object-local
  SAVIA_FIELD(std::vector<int>, triangles);

  ColliderShape shape() const override { return ColliderShape::Mesh; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

// Ground as a height field laid from the object's position over
// [0, size.x] × [0, size.z]. `heights` holds samplesX × samplesZ values in
// 0..1 (times size.y), row by row along +Z, each row along +X. With no
// heights the ground is flat at the object's height.
class TerrainCollider : public Collider {
  SAVIA_COMPONENT(TerrainCollider)
 public:
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, size){100, 30, 100};
  SAVIA_FIELD_IN(atLeast(0), int, samplesX) = 0;
  SAVIA_FIELD_IN(atLeast(0), int, samplesZ) = 0;
  SAVIA_FIELD(std::vector<float>, heights);

  ColliderShape shape() const override { return ColliderShape::Terrain; }
  void describe(physics_detail::ShapeDesc& out) const override;
};

}  // namespace savia
