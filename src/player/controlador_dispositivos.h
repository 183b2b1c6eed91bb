#pragma once
#include "platform/engine.h"
#include "platform/physics/collider.h"

namespace savia {

// Switches the object's character-controller collider off for good when the
// object loads: the hero moves by its rigid body instead.
class ControladorDispositivos : public Component {
  SAVIA_COMPONENT(ControladorDispositivos)
 public:
  SAVIA_FIELD(Handle<CharacterController>, characterController);

  void awake() override;
};

}  // namespace savia
