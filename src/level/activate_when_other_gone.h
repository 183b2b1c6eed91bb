#pragma once
#include "platform/engine.h"

namespace savia {

// Switches an object on, once, as soon as the watched object is gone or
// inactive.
class ActivateWhenOtherGone : public Component {
  SAVIA_COMPONENT(ActivateWhenOtherGone)
 public:
  SAVIA_FIELD(Handle<GameObject>, targetToWatch);
  SAVIA_FIELD(Handle<GameObject>, objectToActivate);
  SAVIA_STATE(bool, hasActivated) = false;

  void update() override;
};

}  // namespace savia
