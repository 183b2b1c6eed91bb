#pragma once
#include "platform/engine.h"

namespace savia {

// Holds the object's world roll at a fixed angle, after everything else has
// turned it this frame, keeping its pitch and yaw.
class BloquearRotacionZ : public Component {
  SAVIA_COMPONENT(BloquearRotacionZ)
 public:
  SAVIA_FIELD(float, rotacionZFija) = 0;

  void lateUpdate() override;
};

}  // namespace savia
