#pragma once
// What a contact hook receives. Pointers are valid for the duration of the
// call only; keep a Handle (handleOf) to hold on to anything.
#include <glm/glm.hpp>

#include <vector>

namespace savia {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0};
  glm::vec3 normal{0};          // world space, pointing from the other collider towards this one
  float separation = 0;         // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Seen from the receiving side: `collider` is the other one.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  Collider* thisCollider = nullptr;   // the receiver's collider that was touched
  GameObject* gameObject = nullptr;   // the other collider's object
  RigidBody* rigidbody = nullptr;     // the other collider's body; null if static
  glm::vec3 relativeVelocity{0};      // this body's velocity minus the other's, at first touch
  std::vector<ContactPoint> contacts;

  Transform* transform() const;       // the other collider's object's transform
};

}  // namespace savia
