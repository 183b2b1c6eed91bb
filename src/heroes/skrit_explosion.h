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
  static void reflect(Reflect<SkritExplosion>& r) {
    r.field("tiempoAntesDeExplotar", &SkritExplosion::tiempoAntesDeExplotar)
        .field("daño", &SkritExplosion::daño)
        .field("radioDaño", &SkritExplosion::radioDaño)
        .field("efectoExplosion", &SkritExplosion::efectoExplosion)
        .field("zombieLayer", &SkritExplosion::zombieLayer)
        .field("saludLayer", &SkritExplosion::saludLayer)
        .field("otrasLayer", &SkritExplosion::otrasLayer);
  }

  // Sets the fuse and lights it (again from the start if it was burning).
  void Configurar(float dmg, float radio, const Template& efecto, float tiempo, LayerMask zLayer, LayerMask sLayer,
                  LayerMask oLayer);
  bool mechaEncendida() const { return rutinaMecha_.running(); }

 private:
  Routine Mecha();
  void Explotar();

  float tiempoAntesDeExplotar = 0;
  float daño = 0;
  float radioDaño = 0;
  Template efectoExplosion;
  LayerMask zombieLayer;
  LayerMask saludLayer;
  LayerMask otrasLayer;
  RoutineSlot rutinaMecha_{this};
};

}  // namespace savia
