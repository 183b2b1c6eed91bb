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
  // One hidden object with its own active flag from before.
  struct EstadoOriginal {
    SAVIA_RECORD(EstadoOriginal)
    SAVIA_STATE(Handle<GameObject>, objeto);
    SAVIA_STATE(bool, activo) = false;
  };
  // Each hidden object with its own active flag from before, in hiding
  // order. Transient, like aplicado_: a clone hides and remembers its own.
  SAVIA_TRANSIENT(std::vector<EstadoOriginal>, estadosOriginales);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  bool recordado(const GameObject& o) const;

 private:
  void ocultar(GameObject& o);
  void restaurar();
  // See SwapObj: follows the object, not the component flag.
  SAVIA_NAMED_TRANSIENT("aplicado", bool, aplicado_) = false;
};

}  // namespace savia
