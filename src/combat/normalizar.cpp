/*
 * Divides a vector by its length, measured once per call.
 */
#include "combat/normalizar.h"

namespace savia {

glm::vec3 normalizarOCero(const glm::vec3& v, float largoMinimo) {
  const float largo = glm::length(v);
  // A NaN length fails this comparison too and gives zero.
  return largo > largoMinimo ? v / largo : glm::vec3(0);
}

glm::vec2 normalizarOCero(const glm::vec2& v, float largoMinimo) {
  const float largo = glm::length(v);
  return largo > largoMinimo ? v / largo : glm::vec2(0);
}

}  // namespace savia
