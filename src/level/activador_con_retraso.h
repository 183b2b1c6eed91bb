#pragma once
#include "platform/engine.h"

namespace savia {

// Switches one object on after a delay of game time, counted from the
// level's start (or from when this component's object first becomes active).
class ActivadorConRetraso : public Component {
  SAVIA_COMPONENT(ActivadorConRetraso)
 public:
  Handle<GameObject> objetoAActivar;
  float tiempoDeEspera = 10;

  static void reflect(Reflect<ActivadorConRetraso>& r) {
    r.field("objetoAActivar", &ActivadorConRetraso::objetoAActivar)
        .field("tiempoDeEspera", &ActivadorConRetraso::tiempoDeEspera);
  }

  void start() override;

 private:
  Routine CuentaRegresiva();
};

}  // namespace savia
