#pragma once
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>

#include "bots/herramientas_bot.h"
#include "heroes/shoot_rushback.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {

// The Rushback bot's four states, re-decided every frame.
enum class EstadoIA : std::int32_t { Patrulla = 0, Persecucion = 1, Combate = 2, Evasion = 3 };
constexpr std::array<std::string_view, 4> enumNames(EstadoIA) { return {"Patrulla", "Persecucion", "Combate", "Evasion"}; }

// Drives the overheating-gun hero as an ally: patrols round its starting
// point, chases a target too far, stands and fires at combat distance and
// backs off from one too close while still firing. It fires bursts of random
// length that end a safe margin below the gun's heat limit and then forces the
// gun into its overheated state, which the gun's own cooldown step clears.
// The gun must come before the bot in component order (see docs/bots.md).
class ShootRushbackIA : public Component {
  SAVIA_COMPONENT(ShootRushbackIA)
 public:
  static constexpr float kFactorRetencion = 1.2f;  // the target is kept to this × rangoDeteccion
  static constexpr float kAlturaApuntado = 1.2f;
  static constexpr float kRadioDispersion = 2;
  static constexpr float kCalorEnfriado = 0.1f;  // at or below, the bot ends the forced overheat itself
  static constexpr float kVelocidadMoviendose = 0.1f;
  static constexpr float kVelocidadCaminar = 0.2f;

  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(float, rangoDeteccion) = 25;
  SAVIA_FIELD(float, distanciaCombateIdeal) = 12;
  SAVIA_FIELD(float, toleranciaDistanciaCombate) = 2;
  SAVIA_FIELD(float, distanciaCriticaDeEscape) = 5;
  SAVIA_FIELD(float, distanciaObjetivoEscape) = 10;
  SAVIA_FIELD(float, probabilidadDisparoPorFrame) = 0.6f;
  SAVIA_FIELD(float, probabilidadDeFalloDeTiro) = 0.2f;
  SAVIA_FIELD(glm::vec2, tiempoDisparoAleatorio){2, 4};
  SAVIA_FIELD(float, margenCalentamientoSeguro) = 0.5f;
  SAVIA_FIELD(float, velocidadMovimiento) = 5;
  SAVIA_FIELD(float, velocidadEscape) = 7;
  SAVIA_FIELD(float, velocidadRotacion) = 10;
  SAVIA_FIELD(float, radioPatrulla) = 8;
  SAVIA_FIELD(float, tiempoNuevoPuntoPatrulla) = 4;

  // Read-only views, for tests and tools.
  EstadoIA Estado() const { return estadoActual; }
  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  bool Disparando() const { return estaDisparando; }

  void awake() override;
  void start() override;
  void update() override;

 private:
  void ReiniciarRafagaDisparo();
  void BuscarObjetivo();
  void DeterminarEstado();
  void EjecutarComportamiento();
  void ManejarDisparoCombate();
  void EjecutarTiroVisual();
  void PararDisparo();
  void ManejarSobrecalentamiento();
  void IntentarEscape(const glm::vec3& deDonde);
  void MoverEnPatrulla();
  void ApuntarAObjetivo(const glm::vec3& pos);
  void ActualizarAnimaciones();
  // Whether the agent is under way, for the firing animation.
  bool SeMueve() const;
  float ahora() const { return static_cast<float>(world().time().time); }

  SAVIA_STATE(Handle<ShootRushback>, shootRushbackBase);
  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<Animator>, animator);
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  SAVIA_STATE(glm::vec3, posicionInicialPatrulla){0};
  SAVIA_STATE(float, tiempoSiguientePatrulla) = 0;
  SAVIA_STATE(bool, estaDisparando) = false;
  SAVIA_STATE(EstadoIA, estadoActual) = EstadoIA::Patrulla;
};

}  // namespace savia
