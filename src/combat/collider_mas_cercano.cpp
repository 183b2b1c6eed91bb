/*
 * Scans the list once and keeps the best so far; the null check admits the first collider at
 * whatever distance, so mejorDistancia needs no large starting value.
 */
#include "combat/collider_mas_cercano.h"

#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace savia {

Collider* colliderMasCercano(std::span<Collider* const> colliders, const glm::vec3& punto) {
  Collider* mejor = nullptr;
  float mejorDistancia = 0;
  for (Collider* c : colliders) {
    const float d = glm::distance(punto, c->transform().position());
    if (!mejor || d < mejorDistancia) {  // strict: the first keeps a tie
      mejor = c;
      mejorDistancia = d;
    }
  }
  return mejor;
}

}  // namespace savia
