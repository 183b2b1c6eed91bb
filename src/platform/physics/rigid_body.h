#pragma once
// A simulated body. Its colliders are the ones on its object and on its
// children (down to any child that has a RigidBody of its own). Every physics
// step (0.02 s) writes the body's pose back into its object's transform.
#include <glm/glm.hpp>

#include <array>
#include <string_view>

#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

namespace physics_detail {
struct BodyEntry;
class Scene;
}

// How addForce / addTorque read their argument.
enum class ForceMode {
  Force,          // newtons, over the next step, divided by the mass
  Acceleration,   // units/s², over the next step, whatever the mass
  Impulse,        // an instant change of momentum (divided by the mass)
  VelocityChange  // an instant change of velocity, whatever the mass
};
constexpr std::array<std::string_view, 4> enumNames(ForceMode) {
  return {"Force", "Acceleration", "Impulse", "VelocityChange"};
}

class RigidBody : public Component {
  SAVIA_COMPONENT(RigidBody)
 public:
  ~RigidBody() override;

  // Tuning, read again at every physics step (write them at any time).
  SAVIA_FIELD_IN(above(0), float, mass) = 1;             // > 0
  SAVIA_FIELD_IN(atLeast(0), float, drag) = 0;            // linear damping per second (any value >= 0)
  SAVIA_FIELD_IN(atLeast(0), float, angularDrag) = 0.05f;  // angular damping per second
  SAVIA_FIELD(bool, useGravity) = true;
  SAVIA_FIELD(bool, isKinematic) = false;   // moved only by its transform; pushes others
  SAVIA_FIELD(bool, freezeRotation) = false;  // all three axes
  SAVIA_FIELD(bool, freezeRotationX) = false;
  SAVIA_FIELD(bool, freezeRotationY) = false;
  SAVIA_FIELD(bool, freezeRotationZ) = false;
  SAVIA_FIELD(bool, freezePositionX) = false;
  SAVIA_FIELD(bool, freezePositionY) = false;
  SAVIA_FIELD(bool, freezePositionZ) = false;

  // World-space velocity (units/s) and angular velocity (radians/s). Setting
  // them takes effect at once, also before the body's first step.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);

  // Force and Acceleration act during the next physics step (accumulated
  // until then); Impulse and VelocityChange change the velocity now.
  // Kinematic bodies ignore all of them.
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // The body's position and rotation (its object's world pose).
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Teleports (any body) by moving its transform; velocity is kept.
  void movePosition(const glm::vec3& p);
  void moveRotation(const glm::quat& q);

  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsService;
  friend class physics_detail::Scene;
  physics_detail::BodyEntry* entry_ = nullptr;
  // Kept while the body is not in the physics scene (inactive or disabled).
  glm::vec3 velocity_{0};
  glm::vec3 angularVelocity_{0};
  // Continuous pushes waiting for the next step.
  glm::vec3 pendingForce_{0};         // newtons
  glm::vec3 pendingAcceleration_{0};  // units/s²
  glm::vec3 pendingTorque_{0};        // newton-metres
  glm::vec3 pendingAngularAcceleration_{0};  // radians/s²
  glm::vec3 pendingAngularImpulse_{0};       // until the body exists
};

}  // namespace savia
