/*
 * Ends the run on request, with the preferences saved before the quit is asked for.
 */
#include "flow/salir_del_juego.h"

#include "platform/prefs/prefs.h"

namespace savia {

SAVIA_REGISTER(SalirDelJuego)

void SalirDelJuego::Salir() {
  world().service<PrefsService>().save();
  world().log().info("Saliendo del juego.");
  world().requestQuit();
}

}  // namespace savia
