#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// While its object is active, one group of objects is off and the other on;
// when its object goes inactive the two groups swap back.
class SwapObj : public Component {
  SAVIA_COMPONENT(SwapObj)
 public:
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objsDesactivar);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objsActivar);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void aplicar(bool activo);
  // The swap follows the object's active state. A pause that only disables
  // this component must not swap the groups back and forth. Transient: a
  // clone swaps its groups itself when it becomes active.
  SAVIA_NAMED_TRANSIENT("aplicado", bool, aplicado_) = false;
};

}  // namespace savia
