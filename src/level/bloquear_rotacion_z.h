#pragma once
#include "platform/engine.h"

namespace savia {

// Holds the object's world roll at a fixed angle, after everything else has
// turned it this frame, keeping its pitch and yaw.
class BloquearRotacionZ : public Component {
  SAVIA_COMPONENT(BloquearRotacionZ)
 public:
  float rotacionZFija = 0;

  static void reflect(Reflect<BloquearRotacionZ>& r) { r.field("rotacionZFija", &BloquearRotacionZ::rotacionZFija); }

  void lateUpdate() override;
};

}  // namespace savia
