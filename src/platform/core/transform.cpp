/*
 * Stores a position, rotation and scale relative to the parent and works out world values by
 * walking up the parents on each call, with nothing cached. World setters convert their argument
 * into the parent's space before storing it. Changes to the pose end in touch(), which raises the
 * version and notes the transform in the world's journal. Code that writes the local fields
 * directly must call touch() too.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

const LifeToken& Transform::lifeToken() const { return owner_.lifeToken(); }

Handle<Transform> Transform::handle() { return Handle<Transform>(this, owner_.lifeToken()); }
namespace {
float wrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  // A tiny negative angle plus 360 rounds to exactly 360 in float, which this turns into 0. An
  // ordinary one such as -30 has already become 330.
  if (d >= 360.f) d -= 360.f;
  // Values a hair below 360 print as 360.00; fold them onto 0.
  if (d > 359.9999f) d = 0;
  return d;
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(deg);
  // Applied to a vector, the product turns it about z first, then x, then y. eulerFromQuat()
  // relies on this order.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm matrices are indexed column first, so this swaps the indices to read as row and column.
  auto R = [&](int row, int col) { return m[col][row]; };
  // In the y-x-z product this element is -sin(x). Rounding can push it just past 1, where asin
  // would return NaN, hence the clamp.
  const float sx = std::clamp(-R(1, 2), -1.f, 1.f);
  float x = std::asin(sx), y, z;
  // Past about 89.7 degrees of x, cos(x) nears 0 and y and z turn about the same axis. The other
  // branch gives the whole turn to y and sets z to 0.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    y = std::atan2(-R(2, 0), R(0, 0));
    z = 0;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {wrapDegrees(d.x), wrapDegrees(d.y), wrapDegrees(d.z)};
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself, which is how setParent() also refuses to parent a
// transform to itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Only unlinks the two sides; setParent() does the notifying.
void Transform::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // The world pose depends on the old parent, so it must be read before detaching. Without
  // keepWorldPose the local values stay as they are and the object moves with its new parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    setPositionAndRotation(wp, wr);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // A world scale of 6 under a parent scale of 2 becomes 3. Where the parent's scale is 0 no
    // division is possible, so the world value is stored as it is.
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  owner_.world().reparented(owner_);
  touch();
}

Transform::~Transform() { owner_.world().transformJournal().forget(*this); }

void Transform::touch() {
  // Only this transform's version rises; the children's stay the same although their world pose
  // moves too.
  ++version_;
  owner_.world().transformJournal().note(*this);
}

void Transform::setLocalPosition(const glm::vec3& p) { localPosition_ = p; touch(); }
// Normalizing stops rounding drift from building up over repeated rotate() calls.
void Transform::setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); touch(); }
void Transform::setLocalScale(const glm::vec3& s) { localScale_ = s; touch(); }
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(quatFromEuler(d)); }

glm::mat4 Transform::localToWorld() const {
  // Points are scaled, then rotated, then moved, the same order as in transformPoint().
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}
glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// Scales multiply axis by axis and ignore rotation, so under a rotated parent with uneven scale
// this only approximates what localToWorld() does.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}
void Transform::setRotation(const glm::quat& q) {
  // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}
glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(quatFromEuler(d)); }
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target at the transform's own position gives no direction, so the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Within about 0.8 degrees of the up vector, the cross product that builds the sideways axis
  // nearly vanishes, so +Z is used as up instead.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // The left-handed form points +Z at the target, matching forward().
  setRotation(glm::quatLookAtLH(dir, up));
}

void Transform::translate(const glm::vec3& d, bool worldSpace) {
  // A local offset is rotated but not scaled, so (0, 0, 1) moves one world unit whatever the
  // scale.
  setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat r = quatFromEuler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRotation_ * r);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  // With scale 2, no rotation and position (1, 0, 0), the point (1, 0, 0) becomes (3, 0, 0) before
  // the parent is applied.
  glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->transformPoint(p) : p;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  // Undoes transformPoint() in reverse, outermost parent first. An axis with scale 0 cannot be
  // divided back, so its value passes through undivided.
  glm::vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  p = glm::inverse(localRotation_) * (p - localPosition_);
  return {localScale_.x != 0 ? p.x / localScale_.x : p.x, localScale_.y != 0 ? p.y / localScale_.y : p.y,
          localScale_.z != 0 ? p.z / localScale_.z : p.z};
}

// Uses rotation alone, so a direction keeps its length under any scale.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

}  // namespace savia
