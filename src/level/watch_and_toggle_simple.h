#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Once the watched object is gone or inactive, switches one list on and
// another off, then stops watching.
class WatchAndToggleSimple : public Component {
  SAVIA_COMPONENT(WatchAndToggleSimple)
 public:
  SAVIA_FIELD(Handle<GameObject>, target);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, activar);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, desactivar);

  void update() override;
};

}  // namespace savia
