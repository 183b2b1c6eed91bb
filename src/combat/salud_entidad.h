#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "combat/icon_pop.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Health of the friendly side (heroes, allied bots, the houses the boss
// smashes). The only way to take health away is RecibirDaño; healers raise
// saludActual themselves and then ask for a redraw.
class SaludEntidad : public Component {
  SAVIA_COMPONENT(SaludEntidad)
 public:
  // The named message healers send to redraw the bar and the text.
  static constexpr std::string_view kMensajeRedibujar = "ActualizarBarraDeVida";
  static constexpr float kEscalaPop = IconPop::kEscala;

  SAVIA_FIELD_IN(atLeast(0), float, saludMaxima) = 100;
  SAVIA_STATE(float, saludActual) = 100;
  SAVIA_FIELD(Handle<UiImage>, barraDeVida);
  SAVIA_FIELD(Handle<UiText>, textoSalud);
  SAVIA_FIELD(Handle<UiImage>, imagenCorazon);
  SAVIA_FIELD(Template, efectoMuerte);
  SAVIA_FIELD(bool, destruirAlMorir) = true;

  // Raised by every RecibirDaño, before the redraw and before death handling.
  Signal<> OnDañoRecibido;

  static void reflect(Reflect<SaludEntidad>& r) {
    r.message<&SaludEntidad::ActualizarBarraDeVida>(std::string(kMensajeRedibujar));
  }

  void RecibirDaño(float cantidad);
  void ActualizarBarraDeVida();

  bool destruccionFueAceptada() const { return destruccionAceptada; }
  // For the few owners allowed to remove a fallen object (the revive point on
  // expiry): its destruction is then no misuse.
  void AceptarDestruccion() { destruccionAceptada = true; }
  bool popEnCurso() const { return pop_.running(); }

  // Set-up; runs early (ensureStarted) on a hit before the first frame, so
  // a clone struck in the frame it was made keeps the hit.
  void start() override;
  void onDestroy() override;

 private:
  void ManejarMuerte();

  SAVIA_STATE(bool, destruccionAceptada) = false;
  SAVIA_STATE(glm::vec3, escalaOriginalCorazon){0};
  IconPop pop_{this};  // the heart's pop
};

}  // namespace savia
