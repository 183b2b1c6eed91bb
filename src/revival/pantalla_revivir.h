#pragma once
#include <string_view>

#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "revival/salud_jugador.h"

namespace savia {

// The revival offer shown after a fall: a countdown, Return to revive; when
// the time runs out the game-over screen replaces it.
class PantallaRevivir : public Component {
  SAVIA_COMPONENT(PantallaRevivir)
 public:
  static constexpr std::string_view kTextoCuenta = "Revivir en: ";
  static constexpr std::string_view kTeclaRevivir = "Return";

  float tiempoRevivir = 15;
  Handle<UiText> textoCuenta;

  static void reflect(Reflect<PantallaRevivir>& r) {
    r.field("tiempoRevivir", &PantallaRevivir::tiempoRevivir)
        .field("textoCuenta", &PantallaRevivir::textoCuenta)
        .field("tiempoRestante", &PantallaRevivir::tiempoRestante)
        .field("puedeRevivir", &PantallaRevivir::puedeRevivir)
        .field("saludJugador", &PantallaRevivir::saludJugador);
  }

  float TiempoRestante() const { return tiempoRestante; }
  bool PuedeRevivir() const { return puedeRevivir; }

  void start() override;
  void update() override;

 private:
  void Revivir();

  float tiempoRestante = 0;
  bool puedeRevivir = true;
  Handle<SaludJugador> saludJugador;
};

}  // namespace savia
