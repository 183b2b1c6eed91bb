#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The hero of a battle entered without the selector (a restart, a scene
// change between zones, a direct load): when its scene loads and no selector
// lives to spawn one, it spawns the hero picked last in this run, or the
// scene's default option before any pick, at the spawn point "Aparicion",
// through the selector's own spawn.
class AparicionJugadorElegido : public Component {
  SAVIA_COMPONENT(AparicionJugadorElegido)
 public:
  SAVIA_FIELD(Template, opcionPorDefecto);

  void awake() override;

 private:
  RoutineSlot aparicion_{this};
};

}  // namespace savia
