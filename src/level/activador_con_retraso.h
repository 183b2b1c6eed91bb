#pragma once
#include "platform/engine.h"

namespace savia {

// Switches one object on after a delay of game time, counted from the
// level's start (or from when this component's object first becomes active).
class ActivadorConRetraso : public Component {
  SAVIA_COMPONENT(ActivadorConRetraso)
 public:
  SAVIA_FIELD(Handle<GameObject>, objetoAActivar);
  SAVIA_FIELD(float, tiempoDeEspera) = 10;

  void start() override;

 private:
  Routine CuentaRegresiva();
};

}  // namespace savia
