#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "bots/bot_de_heroe.h"
#include "heroes/lumelle_healer.h"
#include "heroes/vornak_input_controller.h"
#include "platform/engine.h"

namespace savia {

// Drives a hero carrying the touch shooter and the healing beam: the bot
// toolkit's patrol, chase and back-off, bursts of a few often scattered
// shots, and now and then a wounded ally to walk to and heal. An enemy
// decides where the bot aims and walks; a beam once started goes on by itself.
class VornakInputControllerIA : public BotDeHeroe {
  SAVIA_COMPONENT(VornakInputControllerIA)
 public:
  static constexpr std::string_view Anim_DisparandoMovimiento = VornakInputController::Anim_ShootingMoving;
  static constexpr std::string_view Anim_DisparandoQuieto = VornakInputController::Anim_ShootingIdle;
  static constexpr float kRangoCuracionSinCurador = 10;
  static constexpr float kDesvioMaximoGrados = 15;
  static constexpr float kParadaAgente = 0.1f;

  SAVIA_FIELD(float, probabilidadFalloDisparo) = 0.6f;
  SAVIA_FIELD(int, minBriselsPorRafaga) = 3;
  SAVIA_FIELD(int, maxBriselsPorRafaga) = 6;
  SAVIA_FIELD(float, tiempoPausaEntreRafagas) = 2;
  SAVIA_FIELD(float, probabilidadBuscarCuracionPorSegundo) = 0.1f;
  SAVIA_FIELD(LayerMask, layerObjetivosCurables);
  SAVIA_FIELD(float, margenDetencionCuracion) = 0.5f;

  // A soft stop leaves an agent still walking its path.
  VornakInputControllerIA() : BotDeHeroe({.parada = bot::Parada::SoloLlegadoOSinRuta}) {}

  // The healer's beam range, or 10 without a healer.
  float rangoCuracionIA() const;
  // Stops the bot for good: agent, beam and the walking and firing flags.
  void DesactivarIA();

  // Read-only views, for tests and tools.
  Transform* ObjetivoCuracion() const { return objetivoCuracion.get(); }
  int BriselsRestantes() const { return briselsRestantesEnRafaga; }

  void start() override;
  void update() override;

 private:
  void GestionarCuracion();
  Handle<Transform> BuscarObjetivoCurable();
  void InicializarNuevaRafaga();
  void IntentarDispararEnRafaga();
  glm::vec3 CalcularDireccionDisparo(const glm::vec3& posicionObjetivo);
  void ActualizarAnimacionCaminar();
  Animator* animatorDelHeroe() const;
  float distanciaA(const Transform* t) const;

  SAVIA_STATE(Handle<VornakInputController>, vornakBaseController);
  SAVIA_STATE(Handle<LumelleHealer>, lumelleHealerScript);
  SAVIA_STATE(Handle<Transform>, objetivoCuracion);
  SAVIA_STATE(int, briselsRestantesEnRafaga) = 0;
  SAVIA_STATE(float, tiempoUltimoDisparoRafaga) = 0;
  SAVIA_STATE(float, tiempoSiguienteRafaga) = 0;
};

}  // namespace savia
