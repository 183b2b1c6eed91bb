#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// While its object is active, one group of objects is off and the other on;
// when its object goes inactive the two groups swap back.
class SwapObj : public Component {
  SAVIA_COMPONENT(SwapObj)
 public:
  std::vector<Handle<GameObject>> objsDesactivar;
  std::vector<Handle<GameObject>> objsActivar;

  static void reflect(Reflect<SwapObj>& r) {
    r.field("objsDesactivar", &SwapObj::objsDesactivar).field("objsActivar", &SwapObj::objsActivar);
  }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void aplicar(bool activo);
  // The swap follows the object's active state. A pause that only disables
  // this component must not swap the groups back and forth.
  bool aplicado_ = false;
};

}  // namespace savia
