#pragma once
#include "platform/engine.h"

namespace savia {

// Logs a numbered beat every `periodo` seconds of game time, and a line
// every `periodoReal` unscaled seconds, from two routines (demo scene).
class Latido : public Component {
  SAVIA_COMPONENT(Latido)
 public:
  SAVIA_FIELD(float, periodo) = 2;
  SAVIA_FIELD(float, periodoReal) = 5;
  void onEnable() override;

 private:
  Routine latir();
  Routine contarReal();
  SAVIA_NAMED_STATE("latidos", int, latidos_) = 0;
};

}  // namespace savia
