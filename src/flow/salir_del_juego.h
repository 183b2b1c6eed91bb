#pragma once
#include "platform/engine.h"

namespace savia {

// The "Salir" button's operation: keeps the settings and ends the run after
// this frame (a window closes, a headless run stops).
class SalirDelJuego : public Component {
  SAVIA_COMPONENT(SalirDelJuego)
 public:
  static void reflect(Reflect<SalirDelJuego>& r) { r.message<&SalirDelJuego::Salir>("Salir"); }

  // Flushes the preferences, logs "Saliendo del juego." and asks the runner to stop.
  void Salir();
};

}  // namespace savia
