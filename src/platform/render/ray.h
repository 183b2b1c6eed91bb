#pragma once
#include <glm/glm.hpp>

namespace savia {

// A half-line in world space. `direction` is unit length when it comes from
// a camera; code that builds rays by hand should normalise it too.
struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace savia
