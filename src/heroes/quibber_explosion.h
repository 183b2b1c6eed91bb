#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The fuse of a thrown Quibber bomb, added to the bomb by its thrower: after
// the wait every zombie counter within the radius takes the damage, the
// effect appears and the bomb goes. Friends are never hurt.
class QuibberExplosion : public Component {
  SAVIA_COMPONENT(QuibberExplosion)
 public:

  // Sets the fuse and lights it (again from the start if it was burning).
  void Configurar(float tiempo, float dmg, float radio, const Template& efecto);
  bool mechaEncendida() const { return rutinaMecha_.running(); }

 private:
  Routine Mecha();
  void Explotar();

  SAVIA_STATE(float, tiempoAntesDeExplotar) = 0;
  SAVIA_STATE(float, daño) = 0;
  SAVIA_STATE(float, radioDaño) = 0;
  SAVIA_STATE(Template, efectoExplosion);
  RoutineSlot rutinaMecha_{this};
};

}  // namespace savia
