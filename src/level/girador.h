#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// Turns its object at a constant rate (degrees per second of game time).
// A sample behaviour of the demo scene, like the other demo components.
class Girador : public Component {
  SAVIA_COMPONENT(Girador)
 public:
  SAVIA_FIELD(glm::vec3, gradosPorSegundo){0, 90, 0};
  void update() override;
};

}  // namespace savia
