#pragma once
#include "platform/engine.h"

namespace savia {

// Keeps an object (a name board) turned away from the main camera, so the
// camera sees its front.
class MirarCamara : public Component {
  SAVIA_COMPONENT(MirarCamara)
 public:
  void update() override;
};

}  // namespace savia
