#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// A world-space health bar that floats above its target, facing away from the
// main camera so its front is what the camera sees.
class BarraSalud : public Component {
  SAVIA_COMPONENT(BarraSalud)
 public:
  Handle<Transform> objetivo;
  glm::vec3 offset{0, 2.5f, 0};

  static void reflect(Reflect<BarraSalud>& r) {
    r.field("objetivo", &BarraSalud::objetivo).field("offset", &BarraSalud::offset);
  }

  void update() override;
};

}  // namespace savia
