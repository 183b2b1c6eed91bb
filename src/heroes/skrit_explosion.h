#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The fuse of a thrown Skrit bomb: after the wait it hurts by layer (zombie
// counters on the zombie layers, friendly health on the health layers; the
// other layers only take part in the query), shows the effect and goes.
class SkritExplosion : public Component {
  SAVIA_COMPONENT(SkritExplosion)
 public:

  // Sets the fuse and lights it (again from the start if it was burning).
  void Configurar(float dmg, float radio, const Template& efecto, float tiempo, LayerMask zLayer, LayerMask sLayer,
                  LayerMask oLayer);
  bool mechaEncendida() const { return rutinaMecha_.running(); }

 private:
  Routine Mecha();
  void Explotar();

  SAVIA_STATE(float, tiempoAntesDeExplotar) = 0;
  SAVIA_STATE(float, daño) = 0;
  SAVIA_STATE(float, radioDaño) = 0;
  SAVIA_STATE(Template, efectoExplosion);
  SAVIA_STATE(LayerMask, zombieLayer);
  SAVIA_STATE(LayerMask, saludLayer);
  SAVIA_STATE(LayerMask, otrasLayer);
  RoutineSlot rutinaMecha_{this};
};

}  // namespace savia
