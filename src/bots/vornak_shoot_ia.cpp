#include "bots/vornak_shoot_ia.h"

#include "combat/normalizar.h"

namespace savia {

SAVIA_REGISTER(VornakShootIA)

void VornakShootIA::start() {
  GameObject& o = gameObject();
  vornakScript = handleOf(o.getComponent<VornakShoot>());
  agent = handleOf(o.getComponent<NavMeshAgent>());
  quibberBombScript = handleOf(o.getComponent<QuibberBomb>());
  if (!agent) {
    world().log().error("{} no encontrado. ¡La IA no podrá moverse!", NavMeshAgent::staticType().name);
    setEnabled(false);
    return;
  }
  agent->speed = velocidadMovimiento;
  agent->stoppingDistance = 0;
  if (QuibberBomb* q = quibberBombScript.get()) q->bloqueadoPorIA = true;
  if (VornakShoot* s = vornakScript.get()) s->SetControlJugador(false);
  BuscarObjetivoPatrullaCentral();
  tiempoSiguientePatrulla = ahora();
}

void VornakShootIA::update() {
  VornakShoot* shooter = vornakScript.get();
  if (!estaActivo || !shooter || rutinaQuibberBomb_.running()) return;

  if (shooter->municionActual <= 0) {
    if (!shooter->EstaRecargando()) {
      shooter->IniciarRecarga();
      DetenerMovimiento(true);
    }
    return;
  }
  if (shooter->EstaRecargando()) return;  // the agent keeps what it was doing

  BuscarObjetivo();
  if (Transform* objetivo = objetivoActual.get()) {
    const glm::vec3 pos = objetivo->position();
    const float d = glm::distance(transform().position(), pos);
    ApuntarAObjetivo(pos);
    if (d <= distanciaCriticaDeEscape) {
      IntentarEscape(pos);
    } else {
      MoverHaciaObjetivo(pos);
    }
    if (d <= distanciaAtaque) {
      IntentarDisparar();
      IntentarUsarQuibberBomb();
    }
  } else {
    if (NavMeshAgent* a = agent.get()) a->speed = velocidadMovimiento;
    MoverEnPatrulla();
  }
  ActualizarAnimacionCaminar();
}

void VornakShootIA::DesactivarIA() {
  estaActivo = false;
  // A stance under way would still throw and then release the agent.
  rutinaQuibberBomb_.stop();
  DetenerMovimiento(true);
  bot::marcarCaminar(animatorDelHeroe(), false);
}

Animator* VornakShootIA::animatorDelHeroe() const {
  VornakShoot* s = vornakScript.get();
  return s ? s->animator.get() : nullptr;
}

void VornakShootIA::BuscarObjetivoPatrullaCentral() {
  if (Handle<Transform> centro = bot::buscarPrimero(world(), transform().position(), kRadioBusquedaCentro, layerObjetoPatrulla))
    objetivoPatrullaCentral = centro;
}

void VornakShootIA::BuscarObjetivo() {
  objetivoActual = bot::buscarMasCercano(world(), transform().position(), rangoDeteccion, targetLayer);
}

void VornakShootIA::MoverEnPatrulla() {
  if (!objetivoPatrullaCentral) BuscarObjetivoPatrullaCentral();
  Transform* centro = objetivoPatrullaCentral.get();
  NavMeshAgent* a = agent.get();
  if (!centro || !a) {
    DetenerMovimiento(false);
    return;
  }
  a->speed = velocidadMovimiento;
  bot::patrullar(world(), *a, centro->position(), {radioPatrulla, tiempoNuevoPuntoPatrulla}, tiempoSiguientePatrulla);
}

void VornakShootIA::ApuntarAObjetivo(const glm::vec3& targetPos) {
  bot::apuntarYaw(transform(), targetPos, velocidadRotacion, world().time().deltaTime);
}

void VornakShootIA::IntentarEscape(const glm::vec3& posicionEnemigo) {
  bot::escapar(world(), transform(), agent.get(), posicionEnemigo, {distanciaObjetivoEscape, velocidadEscape, std::nullopt});
}

void VornakShootIA::MoverHaciaObjetivo(const glm::vec3& targetPos) { bot::moverHacia(agent.get(), targetPos); }

void VornakShootIA::DetenerMovimiento(bool detenerCompletamente) { bot::detener(agent.get(), detenerCompletamente); }

void VornakShootIA::ActualizarAnimacionCaminar() {
  if (!agent) return;
  bot::marcarCaminar(animatorDelHeroe(), bot::camina(agent.get(), kVelocidadCaminar, true));
}

void VornakShootIA::IntentarDisparar() {
  VornakShoot* s = vornakScript.get();
  Transform* objetivo = objetivoActual.get();
  if (!s || !objetivo || ahora() < s->tiempoUltimoDisparo || s->municionActual <= 0) return;
  const glm::vec3 origen = bot::origenDeDisparo(s->puntoDisparo, transform());
  s->Disparar(normalizarOCero(objetivo->position() - origen), true);
  --s->municionActual;
  s->ActualizarUI();
  // This bot keeps the time of its next allowed shot in the shooter's field.
  s->tiempoUltimoDisparo = ahora() + s->tiempoEntreDisparos;
}

void VornakShootIA::IntentarUsarQuibberBomb() {
  Transform* objetivo = objetivoActual.get();
  if (!quibberBombScript || quibberUsada || !objetivo) return;
  if (glm::distance(transform().position(), objetivo->position()) > rangoMaximoQuibber) return;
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
  if (NavMeshAgent* a = agent.get(); a && a->enabled()) a->isStopped = false;
}

void VornakShootIA::CallQuibberBombActivation() {
  QuibberBomb* q = quibberBombScript.get();
  if (q && ahora() >= q->tiempoUltimaQuibber + q->cooldown) q->ActivarHabilidad();
}

}  // namespace savia
