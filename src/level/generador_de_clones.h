#pragma once
#include "platform/engine.h"

namespace savia {

// Clones a template every `intervalo` seconds of game time at a random point
// within `radio` of itself, logging each clone (demo scene). A template that
// is its own object or one that holds it is refused at start.
class GeneradorDeClones : public Component {
  SAVIA_COMPONENT(GeneradorDeClones)
 public:
  SAVIA_FIELD(Template, plantilla);
  SAVIA_FIELD_IN(atLeast(0), float, intervalo) = 1;
  SAVIA_FIELD_IN(atLeast(0), float, radio) = 3;
  SAVIA_FIELD_IN(atLeast(0), int, maximo) = 0;  // 0: no limit
  void start() override;
  int creados() const { return creados_; }

 private:
  Routine generar();
  // Counts towards `maximo` for this generator alone: a clone of it starts at 0.
  SAVIA_NAMED_TRANSIENT("creados", int, creados_) = 0;
};

}  // namespace savia
