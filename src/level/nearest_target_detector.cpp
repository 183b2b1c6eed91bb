/*
 * Scans all candidates each frame by squared distance, which gives the same order as true distance
 * without a square root.
 */
#include "level/nearest_target_detector.h"

namespace savia {

SAVIA_REGISTER(NearestTargetDetector)

void NearestTargetDetector::update() {
  const glm::vec3 aqui = transform().position();
  Handle<Transform> mejor;
  float mejorDistancia = 0;
  for (auto& h : posiblesObjetivos) {
    Transform* t = h.get();
    if (!t) continue;
    const glm::vec3 delta = t->position() - aqui;
    const float d = glm::dot(delta, delta);
    if (!mejor || d < mejorDistancia) {  // strict: the first one keeps a tie
      mejor = h;
      mejorDistancia = d;
    }
  }
  // With no live candidate this stores an empty handle, clearing the previous target.
  objetivoActual = mejor;
}

}  // namespace savia
