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
  static void reflect(Reflect<QuibberExplosion>& r) {
    r.field("tiempoAntesDeExplotar", &QuibberExplosion::tiempoAntesDeExplotar)
        .field("daño", &QuibberExplosion::daño)
        .field("radioDaño", &QuibberExplosion::radioDaño)
        .field("efectoExplosion", &QuibberExplosion::efectoExplosion);
  }

  // Sets the fuse and lights it (again from the start if it was burning).
  void Configurar(float tiempo, float dmg, float radio, const Template& efecto);
  bool mechaEncendida() const { return rutinaMecha_.running(); }

 private:
  Routine Mecha();
  void Explotar();

  float tiempoAntesDeExplotar = 0;
  float daño = 0;
  float radioDaño = 0;
  Template efectoExplosion;
  RoutineSlot rutinaMecha_{this};
};

}  // namespace savia
