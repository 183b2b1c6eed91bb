#pragma once
#include "platform/engine.h"

namespace savia {

// Destroys its own object a fixed time of real time after each activation;
// the time scale (a pause) does not hold it back.
class AutoDestroyOnClone : public Component {
  SAVIA_COMPONENT(AutoDestroyOnClone)
 public:
  SAVIA_FIELD(float, tiempoParaDestruir) = 5;

  void onEnable() override;

 private:
  Routine DestruirTrasEspera();
  RoutineId espera_ = 0;
};

}  // namespace savia
