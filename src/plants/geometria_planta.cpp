/*
 * Turns a transform horizontally and steps one point towards another, keeping no state between
 * calls.
 */
#include "plants/geometria_planta.h"

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

glm::vec3 mirarEnHorizontal(Transform& t, const glm::vec3& hacia) {
  const glm::vec3 horizontal(hacia.x, 0, hacia.z);
  if (horizontal != glm::vec3(0)) t.lookAt(t.position() + horizontal);
  return horizontal;
}

glm::vec3 moverHacia(const glm::vec3& desde, const glm::vec3& hasta, float paso) {
  const glm::vec3 hacia = hasta - desde;
  const float distancia = glm::length(hacia);
  // With paso 2 and distancia 10 this covers a fifth of the way; with paso 0 or more, equal points
  // return hasta before any division by zero.
  return distancia <= paso ? hasta : desde + hacia * (paso / distancia);
}

}  // namespace savia
