#pragma once
#include "platform/engine.h"

namespace savia {

// Clones a template every `intervalo` seconds of game time at a random point
// within `radio` of itself, logging each clone (demo scene).
class GeneradorDeClones : public Component {
  SAVIA_COMPONENT(GeneradorDeClones)
 public:
  Template plantilla;
  float intervalo = 1;
  float radio = 3;
  int maximo = 0;  // 0: no limit
  static void reflect(Reflect<GeneradorDeClones>& r) {
    r.field("plantilla", &GeneradorDeClones::plantilla)
        .field("intervalo", &GeneradorDeClones::intervalo)
        .field("radio", &GeneradorDeClones::radio)
        .field("maximo", &GeneradorDeClones::maximo);
  }
  void start() override;
  int creados() const { return creados_; }

 private:
  Routine generar();
  int creados_ = 0;
};

}  // namespace savia
