#pragma once
#include "platform/core/routine_slot.h"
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
  RoutineSlot espera_{this};
};

}  // namespace savia
