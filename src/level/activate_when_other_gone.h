#pragma once
#include "platform/engine.h"

namespace savia {

// Switches an object on, once, as soon as the watched object is gone or
// inactive.
class ActivateWhenOtherGone : public Component {
  SAVIA_COMPONENT(ActivateWhenOtherGone)
 public:
  Handle<GameObject> targetToWatch;
  Handle<GameObject> objectToActivate;
  bool hasActivated = false;

  static void reflect(Reflect<ActivateWhenOtherGone>& r) {
    r.field("targetToWatch", &ActivateWhenOtherGone::targetToWatch)
        .field("objectToActivate", &ActivateWhenOtherGone::objectToActivate)
        .field("hasActivated", &ActivateWhenOtherGone::hasActivated);
  }

  void update() override;
};

}  // namespace savia
