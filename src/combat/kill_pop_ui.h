#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Flashes a kill confirmation image for a moment. The level wires
// MostrarKillPop to whatever announces a kill.
class KillPopUI : public Component {
  SAVIA_COMPONENT(KillPopUI)
 public:
  SAVIA_FIELD(Handle<UiImage>, killPopImage);
  SAVIA_FIELD(float, tiempoVisible) = 1;

  static void reflect(Reflect<KillPopUI>& r) { r.message<&KillPopUI::MostrarKillPop>("MostrarKillPop"); }

  void MostrarKillPop();

  void start() override;

 private:
  Routine Mostrar();

  RoutineSlot rutina{this};
};

}  // namespace savia
