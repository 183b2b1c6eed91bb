#include "revival/pantalla_revivir.h"

#include <cmath>
#include <string>

namespace savia {

SAVIA_REGISTER(PantallaRevivir)

void PantallaRevivir::start() {
  saludJugador = handleOf(world().findObjectOfType<SaludJugador>());
  if (!saludJugador)
    world().log().error("PantallaRevivir en \"{0}\": no hay ningún SaludJugador activo en la escena; no se podrá revivir",
                        gameObject().path());
  tiempoRestante = tiempoRevivir;
  world().service<UiService>().setCursor(CursorLockMode::None, true);
}

void PantallaRevivir::update() {
  if (!puedeRevivir) return;
  tiempoRestante -= world().time().deltaTime;
  if (UiText* texto = textoCuenta.get())
    texto->text = std::string(kTextoCuenta) + std::to_string(static_cast<long long>(std::ceil(tiempoRestante)));

  if (world().service<Input>().getKeyDown(kTeclaRevivir)) {
    Revivir();
    return;
  }
  if (tiempoRestante <= kTimeEpsilon) {  // summed frame times may stop a hair above 0
    puedeRevivir = false;
    world().destroy(gameObject());
    if (SaludJugador* salud = saludJugador.get()) salud->MostrarGameOver();
  }
}

void PantallaRevivir::Revivir() {
  // Revived and over are exclusive: once revived the offer is closed, even in
  // the frame where the time would also have run out.
  puedeRevivir = false;
  if (SaludJugador* salud = saludJugador.get()) salud->Revivir();
  world().destroy(gameObject());
}

}  // namespace savia
