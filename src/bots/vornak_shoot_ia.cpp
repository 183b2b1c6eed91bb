/*
 * Runs a hero bot that shoots as its weapon allows and stops once to throw a bomb. Each frame
 * passes through gates, a throw stance under way, an empty weapon and a reload, before the
 * inherited targeting logic decides. Atacar supplies the attack itself, and the throw goes on over
 * several frames as a routine that suspends the rest of the bot.
 */
#include "bots/vornak_shoot_ia.h"

namespace savia {

SAVIA_REGISTER(VornakShootIA)

void VornakShootIA::start() {
  GameObject& o = gameObject();
  vornakScript = handleOf(o.getComponent<VornakShoot>());
  quibberBombScript = handleOf(o.getComponent<QuibberBomb>());
  if (!TomarAgente()) {
    world().log().error("{} no encontrado. ¡La IA no podrá moverse!", NavMeshAgent::staticType().name);
    setEnabled(false);
    return;
  }
  // Only the agent is required. Without a bomb the throw is left out, and without a shooter update
  // does nothing.
  if (QuibberBomb* q = quibberBombScript.get()) q->bloqueadoPorIA = true;
  if (VornakShoot* s = vornakScript.get()) s->SetControlJugador(false);
  PrepararAgente(0);
}

void VornakShootIA::update() {
  VornakShoot* shooter = vornakScript.get();
  if (!estaActivo || !shooter || rutinaQuibberBomb_.running()) return;

  if (shooter->municionActual <= 0) {
    // The agent is halted once, on the frame that starts the reload; later frames just wait.
    if (!shooter->EstaRecargando()) {
      shooter->IniciarRecarga();
      DetenerMovimiento(true);
    }
    return;
  }
  if (shooter->EstaRecargando()) return;  // the agent keeps what it was doing

  DecidirContraObjetivo();
  ActualizarAnimacionCaminar();
}

void VornakShootIA::Atacar() {
  // The shot comes first, so the frame that begins the throw stance can still fire.
  IntentarDisparar();
  IntentarUsarQuibberBomb();
}

void VornakShootIA::DesactivarIA() {
  // A stance under way would still throw and then release the agent.
  rutinaQuibberBomb_.stop();
  Desactivar(animatorDelHeroe());
}

Animator* VornakShootIA::animatorDelHeroe() const {
  VornakShoot* s = vornakScript.get();
  return s ? s->animator.get() : nullptr;
}

void VornakShootIA::ActualizarAnimacionCaminar() {
  if (!agent) return;
  bot::marcarCaminar(animatorDelHeroe(), Caminando());
}

void VornakShootIA::IntentarDisparar() {
  VornakShoot* s = vornakScript.get();
  Transform* objetivo = objetivoActual.get();
  if (!s || !objetivo || !alcanzado(s->tiempoUltimoDisparo) || s->municionActual <= 0) return;
  bot::dispararGastando(*s, bot::direccionDeDisparo(s->puntoDisparo, transform(), objetivo->position()), true);
  // This bot keeps the time of its next allowed shot in the shooter's field.
  s->tiempoUltimoDisparo = ahora() + s->tiempoEntreDisparos;
}

void VornakShootIA::IntentarUsarQuibberBomb() {
  Transform* objetivo = objetivoActual.get();
  if (!quibberBombScript || quibberUsada || !objetivo) return;
  if (glm::distance(transform().position(), objetivo->position()) > rangoMaximoQuibber) return;
  // Rolled only with a target in range. At 0.1 per second, a frame of 0.02 s has a chance of
  // 0.002.
  if (world().random().value() >= probabilidadLanzarQuibberMientrasAtaca * world().time().deltaTime) return;
  // The one attempt of its life, spent even while the ability cools down.
  quibberUsada = true;
  rutinaQuibberBomb_.start(LanzarQuibberBombConParada());
}

Routine VornakShootIA::LanzarQuibberBombConParada() {
  DetenerMovimiento(true);
  if (Transform* objetivo = objetivoActual.get()) ApuntarAObjetivo(objetivo->position());
  co_await seconds(tiempoParadaLanzamiento);
  CallQuibberBombActivation();
  co_await nextFrame();
  // The agent may have gone or been disabled during the waits, so it is looked up again before
  // being released.
  if (NavMeshAgent* a = agent.get(); a && a->enabled()) a->isStopped = false;
}

void VornakShootIA::CallQuibberBombActivation() {
  QuibberBomb* q = quibberBombScript.get();
  if (q && alcanzado(q->tiempoUltimaQuibber + q->cooldown)) q->ActivarHabilidad();
}

}  // namespace savia
