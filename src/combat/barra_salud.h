#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// A world-space health bar that floats above its target, facing away from the
// main camera so its front is what the camera sees.
class BarraSalud : public Component {
  SAVIA_COMPONENT(BarraSalud)
 public:
  SAVIA_FIELD(Handle<Transform>, objetivo);
  SAVIA_FIELD(glm::vec3, offset){0, 2.5f, 0};

  void update() override;
};

}  // namespace savia
