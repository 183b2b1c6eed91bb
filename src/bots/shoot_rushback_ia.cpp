#include "bots/shoot_rushback_ia.h"

#include "platform/core/time.h"

namespace savia {

SAVIA_REGISTER(ShootRushbackIA)

void ShootRushbackIA::awake() {
  // The gun's own step, which clears the overheat the bot forces after every
  // burst, needs a look camera even under the bot: without one the bot
  // stands frozen after its first burst.
  const ShootRushback* arma = gameObject().getComponent<ShootRushback>();
  if (arma && !arma->cameraLookInput)
    world().log().warning(
        "ShootRushbackIA en \"{0}\": el ShootRushback no tiene cameraLookInput; su enfriamiento no corre y el bot se "
        "quedará quieto tras la primera ráfaga. Dale un rig de cámara desactivado.",
        gameObject().path());
}

void ShootRushbackIA::start() {
  GameObject& o = gameObject();
  shootRushbackBase = handleOf(o.getComponent<ShootRushback>());
  agent = handleOf(o.getComponent<NavMeshAgent>());
  animator = handleOf(o.getComponent<Animator>());
  ShootRushback* arma = shootRushbackBase.get();
  if (arma) arma->SetControlJugador(false);
  if (NavMeshAgent* a = agent.get()) {
    a->speed = velocidadMovimiento;
    a->stoppingDistance = distanciaCombateIdeal - 1;
  }
  posicionInicialPatrulla = transform().position();
  if (arma) {
    arma->canShootContinuously = true;
    ReiniciarRafagaDisparo();
  }
}

void ShootRushbackIA::update() {
  ShootRushback* arma = shootRushbackBase.get();
  if (!arma || !agent) return;  // nothing to drive, or nothing to move with
  if (arma->isOverheated) {
    ManejarSobrecalentamiento();
    return;
  }
  BuscarObjetivo();
  DeterminarEstado();
  EjecutarComportamiento();
  ActualizarAnimaciones();
}

void ShootRushbackIA::ReiniciarRafagaDisparo() {
  ShootRushback& arma = *shootRushbackBase;
  const float largo = world().random().range(tiempoDisparoAleatorio.x, tiempoDisparoAleatorio.y);
  // The burst ends when the heat reaches `largo`, a safe margin below the limit.
  arma.maxHeatTime = largo + margenCalentamientoSeguro;
  arma.currentHeat = 0;
  estaDisparando = true;
}

void ShootRushbackIA::BuscarObjetivo() {
  // The target is sticky: kept while it lives, is active and stays within
  // kFactorRetencion × rangoDeteccion; only a new one must be within range.
  if (Transform* t = objetivoActual.get(); t && t->gameObject().activeInHierarchy() &&
                                          glm::distance(transform().position(), t->position()) <=
                                              kFactorRetencion * rangoDeteccion)
    return;
  objetivoActual = bot::buscarMasCercano(world(), transform().position(), rangoDeteccion, targetLayer);
}

void ShootRushbackIA::DeterminarEstado() {
  Transform* t = objetivoActual.get();
  if (!t) {
    estadoActual = EstadoIA::Patrulla;
    return;
  }
  const float d = glm::distance(transform().position(), t->position());
  if (d < distanciaCriticaDeEscape)
    estadoActual = EstadoIA::Evasion;
  else if (d > distanciaCombateIdeal + toleranciaDistanciaCombate)
    estadoActual = EstadoIA::Persecucion;
  else
    estadoActual = EstadoIA::Combate;
}

void ShootRushbackIA::EjecutarComportamiento() {
  NavMeshAgent& a = *agent;
  Transform* t = objetivoActual.get();
  switch (estadoActual) {
    case EstadoIA::Patrulla:
      MoverEnPatrulla();
      PararDisparo();
      return;
    case EstadoIA::Persecucion:
      a.speed = velocidadMovimiento;
      bot::moverHacia(&a, t->position());
      ApuntarAObjetivo(t->position());
      break;
    case EstadoIA::Combate:
      if (a.enabled()) a.isStopped = true;
      ApuntarAObjetivo(t->position());
      break;
    case EstadoIA::Evasion:
      // At the escape speed, the agent released; fires without turning.
      IntentarEscape(t->position());
      break;
  }
  ManejarDisparoCombate();
}

void ShootRushbackIA::ManejarDisparoCombate() {
  Transform* t = objetivoActual.get();
  if (!t) return;
  if (glm::distance(transform().position(), t->position()) > distanciaCombateIdeal + toleranciaDistanciaCombate) {
    PararDisparo();  // chasing never fires
    return;
  }
  ShootRushback& arma = *shootRushbackBase;
  if (estaDisparando) {
    if (arma.currentHeat < arma.maxHeatTime - margenCalentamientoSeguro) {
      EjecutarTiroVisual();
    } else {
      PararDisparo();
      // The gun's cooldown step clears this on its next frame: the bot never
      // sets the gun's timer.
      arma.isOverheated = true;
    }
  } else if (world().random().value() < probabilidadDisparoPorFrame) {
    ReiniciarRafagaDisparo();  // the first shot comes in a later frame
  }
}

void ShootRushbackIA::EjecutarTiroVisual() {
  ShootRushback& arma = *shootRushbackBase;
  if (world().time().time < static_cast<double>(arma.tiempoUltimoDisparo) - kTimeEpsilon) return;
  Random& azar = world().random();
  glm::vec3 apuntado = objetivoActual->position() + glm::vec3(0, kAlturaApuntado, 0);
  if (azar.value() < probabilidadDeFalloDeTiro) apuntado += azar.insideUnitSphere() * kRadioDispersion;
  const bool moviendose = SeMueve();
  arma.Disparar(bot::direccionDeDisparo(arma.puntoDisparo, transform(), apuntado), moviendose);
  arma.currentHeat += arma.tiempoEntreDisparos;
  arma.tiempoUltimoDisparo = ahora() + arma.tiempoEntreDisparos;
  arma.SetAnimacionDisparo(true, moviendose);
}

void ShootRushbackIA::PararDisparo() {
  estaDisparando = false;
  shootRushbackBase->SetAnimacionDisparo(false, SeMueve());
}

void ShootRushbackIA::ManejarSobrecalentamiento() {
  bot::detener(agent.get(), true);
  PararDisparo();
  ShootRushback& arma = *shootRushbackBase;
  if (arma.currentHeat <= kCalorEnfriado) arma.isOverheated = false;
}

void ShootRushbackIA::IntentarEscape(const glm::vec3& deDonde) {
  bot::ReglaEscape regla;
  regla.distancia = distanciaObjetivoEscape;
  regla.velocidad = velocidadEscape;
  regla.ajustarAMalla = false;  // the raw flee point
  bot::escapar(world(), transform(), agent.get(), deDonde, regla);
}

void ShootRushbackIA::MoverEnPatrulla() {
  // Patrolling never releases a stopped agent: a bot stopped by combat stays
  // where it is until a chase or an escape moves it again.
  bot::ReglaPatrulla regla;
  regla.radio = radioPatrulla;
  regla.tiempoNuevoPunto = tiempoNuevoPuntoPatrulla;
  regla.margenLlegada = 0;
  regla.disco = true;
  regla.llegadaYTiempo = true;
  bot::patrullar(world(), *agent, posicionInicialPatrulla, regla, tiempoSiguientePatrulla);
}

void ShootRushbackIA::ApuntarAObjetivo(const glm::vec3& pos) {
  bot::apuntarYaw(transform(), pos, velocidadRotacion, world().time().deltaTime, 0);
}

bool ShootRushbackIA::SeMueve() const { return bot::camina(agent.get(), kVelocidadMoviendose, false); }

void ShootRushbackIA::ActualizarAnimaciones() {
  Animator* anim = animator.get();
  if (!anim) return;
  const bool moviendose = bot::camina(agent.get(), kVelocidadCaminar, true);
  bot::marcarCaminar(anim, moviendose);
  if (estaDisparando) shootRushbackBase->SetAnimacionDisparo(true, moviendose);
}

}  // namespace savia
