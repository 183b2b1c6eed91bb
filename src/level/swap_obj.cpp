#include "level/swap_obj.h"

namespace savia {

SAVIA_REGISTER(SwapObj)

void SwapObj::aplicar(bool activo) {
  for (auto& h : objsDesactivar)
    if (GameObject* o = h.get()) o->setActive(!activo);
  for (auto& h : objsActivar)
    if (GameObject* o = h.get()) o->setActive(activo);
  aplicado_ = activo;
}

void SwapObj::onEnable() {
  if (!aplicado_) aplicar(true);
}

void SwapObj::onDisable() {
  if (gameObject().activeInHierarchy()) return;  // only this component was disabled
  if (aplicado_) aplicar(false);
}

// Removing just this component (its object stays) also swaps back.
void SwapObj::onDestroy() {
  if (aplicado_) aplicar(false);
}

}  // namespace savia
