#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "bots/herramientas_bot.h"
#include "heroes/quibber_bomb.h"
#include "heroes/vornak_shoot.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {

// A Vornak hero driven by the computer for good: it patrols round a centre
// object, chases the nearest zombie in reach, backs off from one too close,
// shoots within attack range and, once in its life, stops to throw its bomb.
class VornakShootIA : public Component {
  SAVIA_COMPONENT(VornakShootIA)
 public:
  static constexpr std::string_view Anim_Walking = bot::kAnimCaminar;
  static constexpr float kRadioBusquedaCentro = 100;
  static constexpr float kVelocidadCaminar = 0.01f;

  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(float, rangoDeteccion) = 15;
  SAVIA_FIELD(float, distanciaAtaque) = 8;
  SAVIA_FIELD(float, velocidadMovimiento) = 3;
  SAVIA_FIELD(float, velocidadRotacion) = 5;
  SAVIA_FIELD(float, distanciaCriticaDeEscape) = 3;
  SAVIA_FIELD(float, distanciaObjetivoEscape) = 5;
  SAVIA_FIELD(float, velocidadEscape) = 4.5f;
  SAVIA_FIELD(float, probabilidadLanzarQuibberMientrasAtaca) = 0.1f;
  SAVIA_FIELD(float, rangoMaximoQuibber) = 12;
  SAVIA_FIELD(float, tiempoParadaLanzamiento) = 0.5f;
  SAVIA_FIELD(LayerMask, layerObjetoPatrulla);
  SAVIA_FIELD(float, radioPatrulla) = 5;
  SAVIA_FIELD(float, tiempoNuevoPuntoPatrulla) = 5;

  // Stops the bot for good: the agent halts and the walk animation ends.
  void DesactivarIA();

  // Read-only views, for tests and tools.
  bool Activo() const { return estaActivo; }
  bool QuibberUsada() const { return quibberUsada; }
  bool Lanzando() const { return rutinaQuibberBomb_.running(); }
  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  Transform* CentroPatrulla() const { return objetivoPatrullaCentral.get(); }

  void start() override;
  void update() override;

 private:
  // The toolkit steps, with this bot's numbers.
  void BuscarObjetivoPatrullaCentral();
  void BuscarObjetivo();
  void MoverEnPatrulla();
  void ApuntarAObjetivo(const glm::vec3& targetPos);
  void IntentarEscape(const glm::vec3& posicionEnemigo);
  void MoverHaciaObjetivo(const glm::vec3& targetPos);
  void DetenerMovimiento(bool detenerCompletamente);
  void ActualizarAnimacionCaminar();
  // This bot's own.
  void IntentarDisparar();
  void IntentarUsarQuibberBomb();
  Routine LanzarQuibberBombConParada();
  void CallQuibberBombActivation();
  Animator* animatorDelHeroe() const;
  float ahora() const { return static_cast<float>(world().time().time); }

  SAVIA_STATE(Handle<VornakShoot>, vornakScript);
  SAVIA_STATE(Handle<QuibberBomb>, quibberBombScript);
  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  SAVIA_STATE(Handle<Transform>, objetivoPatrullaCentral);
  SAVIA_STATE(float, tiempoSiguientePatrulla) = 0;
  SAVIA_STATE(bool, estaActivo) = true;
  SAVIA_STATE(bool, quibberUsada) = false;
  // The throw stance; the per-frame step asks the slot (the scheduler) whether
  // it still runs, so a stance cut short by hiding the hero never locks the bot.
  RoutineSlot rutinaQuibberBomb_{this};
};

}  // namespace savia
