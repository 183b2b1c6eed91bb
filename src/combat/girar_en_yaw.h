#pragma once
#include <glm/glm.hpp>

#include "platform/core/transform.h"

namespace savia {

// Turns `cuerpo` about the vertical axis towards `punto`: a spherical blend
// of `fraccion` (clamped to 0..1) from its rotation to the heading that faces
// the point, pitch and roll dropped. Nothing turns while the point is within
// `distanciaMinima` horizontally (there is no heading to face). True when it
// turned. Bots, turrets and enemies that aim by yaw alone share it.
bool girarEnYaw(Transform& cuerpo, const glm::vec3& punto, float fraccion, float distanciaMinima);

}  // namespace savia
