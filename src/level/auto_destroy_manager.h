#pragma once
#include "platform/engine.h"

namespace savia {

// Destroys another object after a time counted in unscaled frame time, then
// itself; without that object it removes itself at once.
class AutoDestroyManager : public Component {
  SAVIA_COMPONENT(AutoDestroyManager)
 public:
  Handle<GameObject> objetoAEliminar;
  float tiempoParaDestruir = 5;
  float contador = 0;

  static void reflect(Reflect<AutoDestroyManager>& r) {
    r.field("objetoAEliminar", &AutoDestroyManager::objetoAEliminar)
        .field("tiempoParaDestruir", &AutoDestroyManager::tiempoParaDestruir)
        .field("contador", &AutoDestroyManager::contador);
  }

  void update() override;
};

}  // namespace savia
