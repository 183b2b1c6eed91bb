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

  SAVIA_FIELD(float, tiempoRevivir) = 15;
  SAVIA_FIELD(Handle<UiText>, textoCuenta);

  float TiempoRestante() const { return tiempoRestante; }
  bool PuedeRevivir() const { return puedeRevivir; }

  void start() override;
  void update() override;

 private:
  void Revivir();

  SAVIA_STATE(float, tiempoRestante) = 0;
  SAVIA_STATE(bool, puedeRevivir) = true;
  SAVIA_STATE(Handle<SaludJugador>, saludJugador);
};

}  // namespace savia
