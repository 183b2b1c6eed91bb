#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Once the watched object is gone or inactive, switches one list on and
// another off, then stops watching.
class WatchAndToggleSimple : public Component {
  SAVIA_COMPONENT(WatchAndToggleSimple)
 public:
  Handle<GameObject> target;
  std::vector<Handle<GameObject>> activar;
  std::vector<Handle<GameObject>> desactivar;

  static void reflect(Reflect<WatchAndToggleSimple>& r) {
    r.field("target", &WatchAndToggleSimple::target)
        .field("activar", &WatchAndToggleSimple::activar)
        .field("desactivar", &WatchAndToggleSimple::desactivar);
  }

  void update() override;
};

}  // namespace savia
