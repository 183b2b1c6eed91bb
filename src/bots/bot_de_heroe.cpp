/*
 * Drives a bot that looks for the nearest target in range, turns to it, closes in or escapes, and
 * attacks; without a target it patrols around a centre. The searching and moving is done by the
 * functions in bot, to which this class hands its tuning fields, its agent and its next patrol
 * time. TomarAgente has to succeed before PrepararAgente, which uses the agent without testing it.
 */
#include "bots/bot_de_heroe.h"

#include <optional>

#include "platform/core/time.h"

namespace savia {

bool BotDeHeroe::TomarAgente() {
  agent = handleOf(gameObject().getComponent<NavMeshAgent>());
  return static_cast<bool>(agent);
}

void BotDeHeroe::PrepararAgente(float distanciaDeParada) {
  agent->speed = velocidadMovimiento;
  agent->stoppingDistance = distanciaDeParada;
  BuscarObjetivoPatrullaCentral();
  tiempoSiguientePatrulla = ahora();
}

void BotDeHeroe::Desactivar(Animator* animator) {
  estaActivo = false;
  DetenerMovimiento(true);
  bot::marcarCaminar(animator, false);
}

bool BotDeHeroe::alcanzado(float t) const {
  // A float time can widen to slightly more than the clock: 0.1f becomes about 0.1000000015, which
  // a clock at 0.1 would miss without the tolerance.
  return world().time().time >= static_cast<double>(t) - kTimeEpsilon;
}

void BotDeHeroe::BuscarObjetivoPatrullaCentral() {
  // A search that finds nothing keeps the centre already held.
  if (Handle<Transform> centro = bot::buscarPrimero(world(), transform().position(), kRadioBusquedaCentro, layerObjetoPatrulla))
    objetivoPatrullaCentral = centro;
}

void BotDeHeroe::BuscarObjetivo() {
  objetivoActual = bot::buscarMasCercano(world(), transform().position(), rangoDeteccion, targetLayer);
}

void BotDeHeroe::MoverEnPatrulla() {
  // Tried again on each call while there is no centre, so one that appears later is still found.
  if (!objetivoPatrullaCentral) BuscarObjetivoPatrullaCentral();
  Transform* centro = objetivoPatrullaCentral.get();
  NavMeshAgent* a = agent.get();
  if (!centro || !a) {
    DetenerMovimiento(false);
    return;
  }
  a->speed = velocidadMovimiento;
  bot::ReglaPatrulla regla;
  regla.radio = radioPatrulla;
  regla.tiempoNuevoPunto = tiempoNuevoPuntoPatrulla;
  bot::patrullar(world(), *a, centro->position(), regla, tiempoSiguientePatrulla);
}

void BotDeHeroe::ApuntarAObjetivo(const glm::vec3& targetPos) {
  bot::apuntarYaw(transform(), targetPos, velocidadRotacion, world().time().deltaTime);
}

void BotDeHeroe::IntentarEscape(const glm::vec3& posicionEnemigo) {
  bot::ReglaEscape regla;
  regla.distancia = distanciaObjetivoEscape;
  regla.velocidad = velocidadEscape;
  if (estilo_.escapeSinMallaAlPaso) regla.velocidadSinMalla = velocidadMovimiento;
  bot::escapar(world(), transform(), agent.get(), posicionEnemigo, regla);
}

void BotDeHeroe::MoverHaciaObjetivo(const glm::vec3& targetPos) { bot::moverHacia(agent.get(), targetPos); }

void BotDeHeroe::DetenerMovimiento(bool detenerCompletamente) {
  bot::detener(agent.get(), detenerCompletamente, estilo_.parada);
}

bool BotDeHeroe::Caminando() const { return bot::camina(agent.get(), kVelocidadCaminar, true); }

void BotDeHeroe::DecidirContraObjetivo() {
  BuscarObjetivo();
  Transform* objetivo = objetivoActual.get();
  if (!objetivo) {
    // Set here too because MoverEnPatrulla returns before setting the speed when there is no
    // centre.
    if (NavMeshAgent* a = agent.get()) a->speed = velocidadMovimiento;
    MoverEnPatrulla();
    return;
  }
  const glm::vec3 pos = objetivo->position();
  const float d = glm::distance(transform().position(), pos);
  ApuntarAObjetivo(pos);
  if (d <= distanciaCriticaDeEscape) {
    IntentarEscape(pos);
  } else {
    MoverHaciaObjetivo(pos);
  }
  // Attacking does not depend on the move chosen: with a critical distance of 3 and an attack
  // distance of 8, a target at 2 is fled and attacked, one at 6 approached and attacked, one at 12
  // only approached.
  if (d <= distanciaAtaque) Atacar();
}

}  // namespace savia
