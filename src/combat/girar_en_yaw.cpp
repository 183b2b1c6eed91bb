/*
 * Blends a transform's rotation towards a level heading built from the flattened offset to a
 * point.
 */
#include "combat/girar_en_yaw.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace savia {

bool girarEnYaw(Transform& cuerpo, const glm::vec3& punto, float fraccion, float distanciaMinima) {
  glm::vec3 plano = punto - cuerpo.position();
  plano.y = 0;
  // The negated test also catches a NaN offset, and a zero one never reaches normalize.
  if (!(glm::dot(plano, plano) > distanciaMinima * distanciaMinima)) return false;
  const glm::quat deseada = glm::quatLookAtLH(glm::normalize(plano), glm::vec3(0, 1, 0));
  cuerpo.setRotation(glm::slerp(cuerpo.rotation(), deseada, std::clamp(fraccion, 0.f, 1.f)));
  return true;
}

}  // namespace savia
