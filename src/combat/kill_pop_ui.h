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
  Handle<UiImage> killPopImage;
  float tiempoVisible = 1;

  static void reflect(Reflect<KillPopUI>& r) {
    r.field("killPopImage", &KillPopUI::killPopImage)
        .field("tiempoVisible", &KillPopUI::tiempoVisible)
        .message<&KillPopUI::MostrarKillPop>("MostrarKillPop");
  }

  void MostrarKillPop();

  void start() override;

 private:
  Routine Mostrar();

  RoutineSlot rutina{this};
};

}  // namespace savia
