#pragma once
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace savia {

// While its object is active, hides a list of objects and every active
// object on some layers; when it goes inactive (or is destroyed) every hidden
// object gets back the active flag it had before.
class ToggleObjects : public Component {
  SAVIA_COMPONENT(ToggleObjects)
 public:
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosADesactivar);
  SAVIA_FIELD(LayerMask, layerADesactivar);
  // Each hidden object with its own active flag from before, in hiding order.
  std::vector<std::pair<Handle<GameObject>, bool>> estadosOriginales;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  bool recordado(const GameObject& o) const;

 private:
  void ocultar(GameObject& o);
  void restaurar();
  bool aplicado_ = false;  // see SwapObj: follows the object, not the component flag
};

}  // namespace savia
