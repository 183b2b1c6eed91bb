#pragma once
#include "platform/engine.h"

namespace savia {

// Keeps one component enabled: whenever something disables it, it is
// enabled again on the next frame.
class Reactivar : public Component {
  SAVIA_COMPONENT(Reactivar)
 public:
  // In data files {"ref": "id"} names the first component of that object.
  SAVIA_FIELD(Handle<Component>, componente);

  void update() override;
};

}  // namespace savia
