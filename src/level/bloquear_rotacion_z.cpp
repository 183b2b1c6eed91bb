/*
 * Rewrites only the z Euler angle, in lateUpdate so that it overrides turns made in update.
 */
#include "level/bloquear_rotacion_z.h"

namespace savia {

SAVIA_REGISTER(BloquearRotacionZ)

void BloquearRotacionZ::lateUpdate() {
  const glm::vec3 e = transform().eulerAngles();
  transform().setEulerAngles({e.x, e.y, rotacionZFija});
}

}  // namespace savia
