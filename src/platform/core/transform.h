#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "platform/core/block_pool.h"

namespace savia {

class GameObject;
class LifeToken;
template <class T>
class Handle;

// Position, rotation and scale relative to the parent. World values are
// composed on demand up the parent chain.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  // A transform lives exactly as long as its object, so it shares its token.
  const LifeToken& lifeToken() const;
  Handle<Transform> handle();
  Transform* parent() const { return parent_; }
  const PooledVector<Transform*>& children() const { return children_; }
  Transform* root();
  // Keeps the world pose by default, like re-parenting in an editor.
  void setParent(Transform* parent, bool keepWorldPose = true);
  bool isChildOf(const Transform& ancestor) const;  // true for itself too
  int siblingIndex() const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
  void setEulerAngles(const glm::vec3& degrees);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void translate(const glm::vec3& delta, bool worldSpace = false);
  void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

  // Raised whenever the pose changes by hand, so physics can move colliders.
  unsigned long version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  friend class TransformJournal;
  void touch();
  void detachFromParent();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  PooledVector<Transform*> children_;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  unsigned long version_ = 0;
  std::uint32_t journalFrame_ = 0;  // the journal's bookkeeping
  std::uint32_t journalIndex_ = 0;
};

// Euler angles in degrees in the engine's order (Z, then X, then Y).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

}  // namespace savia
