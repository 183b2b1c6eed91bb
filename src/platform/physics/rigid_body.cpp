/*
 * Gives a body the same interface whether or not it has an entry in the physics scene. While
 * entry_ is set, velocities are read from and written to the Bullet body; otherwise they are kept
 * in velocity_ and angularVelocity_. Forces and accelerations only add up in pending fields here,
 * while impulses and velocity changes act on the velocity at once, except an angular impulse that
 * must wait for the inertia. Position and rotation go through the Transform, not through Bullet.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/detail/scene.h"
#include "platform/physics/physics_service.h"

namespace savia {

using physics_detail::bt;
using physics_detail::gl;

// Reaches the scene through the entry, so no service lookup is needed this late.
RigidBody::~RigidBody() {
  if (entry_) entry_->scene->removeBody(*this);
}

void RigidBody::onEnable() { world().service<PhysicsService>().scene_->addBody(*this); }

void RigidBody::onDisable() {
  if (auto* s = world().findService<PhysicsService>()) s->scene_->removeBody(*this);
}

void RigidBody::onDestroy() {
  if (auto* s = world().findService<PhysicsService>()) s->scene_->removeBody(*this);
}

namespace {
glm::vec3 linearFactor(const RigidBody& rb) {
  return {rb.freezePositionX ? 0.f : 1.f, rb.freezePositionY ? 0.f : 1.f, rb.freezePositionZ ? 0.f : 1.f};
}
glm::vec3 angularFactor(const RigidBody& rb) {
  const bool all = rb.freezeRotation;
  return {all || rb.freezeRotationX ? 0.f : 1.f, all || rb.freezeRotationY ? 0.f : 1.f,
          all || rb.freezeRotationZ ? 0.f : 1.f};
}
// The comparison is false for NaN too, so zero, negative and NaN masses all become 1e-4 and the
// impulse division stays finite.
float usableMass(const RigidBody& rb) { return rb.mass >= 1e-4f ? rb.mass : 1e-4f; }
}  // namespace

glm::vec3 RigidBody::velocity() const { return entry_ ? gl(entry_->bt->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(const glm::vec3& v) {
  if (entry_) {
    entry_->bt->setLinearVelocity(bt(v));
    // Bullet does not wake a sleeping body when its velocity is set; a zero velocity leaves it
    // asleep.
    if (v != glm::vec3(0)) entry_->bt->activate(true);
  } else {
    velocity_ = v;
  }
}

glm::vec3 RigidBody::angularVelocity() const {
  return entry_ ? gl(entry_->bt->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  // Frozen axes are masked here, so addTorque need not do it; setVelocity has no such mask, hence
  // the factor in addForce.
  const glm::vec3 v = w * angularFactor(*this);
  if (entry_) {
    entry_->bt->setAngularVelocity(bt(v));
    if (v != glm::vec3(0)) entry_->bt->activate(true);
  } else {
    angularVelocity_ = v;
  }
}

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += f;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += f;
      break;
    case ForceMode::Impulse:
      // With mass 2 and Z frozen, an impulse of (4, 0, 6) adds (2, 0, 0).
      setVelocity(velocity() + f / usableMass(*this) * linearFactor(*this));
      break;
    case ForceMode::VelocityChange:
      setVelocity(velocity() + f * linearFactor(*this));
      break;
  }
  // Pending forces never pass through setVelocity, so the body is woken here.
  if (entry_ && f != glm::vec3(0)) entry_->bt->activate(true);
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += t;
      break;
    case ForceMode::Acceleration:
      pendingAngularAcceleration_ += t;
      break;
    case ForceMode::Impulse:
      // Needs the body's inertia, known once it is in the physics scene.
      if (entry_ && entry_->inBullet)
        setAngularVelocity(angularVelocity() + gl(entry_->bt->getInvInertiaTensorWorld() * bt(t)));
      else
        pendingAngularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      setAngularVelocity(angularVelocity() + t);
      break;
  }
  if (entry_ && t != glm::vec3(0)) entry_->bt->activate(true);
}

glm::vec3 RigidBody::position() const { return transform().position(); }
glm::quat RigidBody::rotation() const { return transform().rotation(); }
void RigidBody::movePosition(const glm::vec3& p) { transform().setPosition(p); }
void RigidBody::moveRotation(const glm::quat& q) { transform().setRotation(q); }

bool RigidBody::isSleeping() const {
  return entry_ && entry_->inBullet && entry_->bt->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
  if (entry_) entry_->bt->activate(true);
}

SAVIA_REGISTER(RigidBody)

}  // namespace savia
