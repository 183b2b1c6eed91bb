#pragma once
// The small geometry the placed plants share: turning to face a target
// horizontally and stepping towards a point (the nearest collider is
// combat/collider_mas_cercano.h).
#include <glm/glm.hpp>

#include <span>

namespace savia {

class Collider;
class Transform;

// Turns `t` about the vertical axis to look along the horizontal part of
// `hacia`; a purely vertical or zero offset leaves it as it is. Returns that
// horizontal part.
glm::vec3 mirarEnHorizontal(Transform& t, const glm::vec3& hacia);
// `desde` moved straight towards `hasta` by at most `paso`, landing exactly
// on it when closer than that.
glm::vec3 moverHacia(const glm::vec3& desde, const glm::vec3& hasta, float paso);

}  // namespace savia
