#pragma once
#include "platform/engine.h"

namespace savia {

// Destroys another object after a time counted in unscaled frame time, then
// itself; without that object it removes itself at once.
class AutoDestroyManager : public Component {
  SAVIA_COMPONENT(AutoDestroyManager)
 public:
  SAVIA_FIELD(Handle<GameObject>, objetoAEliminar);
  SAVIA_FIELD(float, tiempoParaDestruir) = 5;
  SAVIA_STATE(float, contador) = 0;

  void update() override;
};

}  // namespace savia
