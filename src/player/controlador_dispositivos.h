#pragma once
#include "platform/engine.h"
#include "platform/physics/collider.h"

namespace savia {

// Switches the object's character-controller collider off for good when the
// object loads: the hero moves by its rigid body instead.
class ControladorDispositivos : public Component {
  SAVIA_COMPONENT(ControladorDispositivos)
 public:
  Handle<CharacterController> characterController;

  static void reflect(Reflect<ControladorDispositivos>& r) {
    r.field("characterController", &ControladorDispositivos::characterController);
  }

  void awake() override;
};

}  // namespace savia
