#pragma once
#include <glm/glm.hpp>

#include <string_view>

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
  static constexpr float kEscalaPop = 1.1f;
  static constexpr float kDuracionFasePop = 0.08f;

  SAVIA_FIELD(float, saludMaxima) = 100;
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
  bool popEnCurso() const { return rutinaPop != 0; }

  void start() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  // Health is set up once, on the first frame or on the first hit if that
  // comes earlier (a clone struck in the frame it was made keeps the hit).
  void iniciar();
  void ManejarMuerte();
  Routine EfectoPop(Handle<Transform> rect);
  void restaurarCorazon();

  SAVIA_STATE(bool, destruccionAceptada) = false;
  RoutineId rutinaPop = 0;
  SAVIA_STATE(glm::vec3, escalaOriginalCorazon){0};
  bool iniciada_ = false;
};

}  // namespace savia
