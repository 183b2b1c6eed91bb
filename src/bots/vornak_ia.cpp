/*
 * Plays a hero as the companion of a main player, with one decision per frame. update() gathers
 * the colliders in reach and takes the first case that applies: flee from one too close, fight the
 * nearest, or stay within a band of distances from the player and wander there. Each case moves
 * through MoverA(), which accepts only points near the mesh. ActivarIA() swaps control between bot
 * and player and can run before start(), so both begin with TomarComponentes().
 */
#include "bots/vornak_ia.h"

#include <array>
#include <cmath>

#include "bots/herramientas_bot.h"
#include "combat/collider_mas_cercano.h"
#include "combat/normalizar.h"
#include "heroes/rafaga_disparos.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(VornakIA)

void VornakIA::TomarComponentes() {
  GameObject& o = gameObject();
  // Only empty handles are looked up, so calling this again keeps what was found and retries what
  // was missing.
  if (!agent) agent = handleOf(o.getComponent<NavMeshAgent>());
  if (!shooter) shooter = handleOf(o.getComponent<VornakShoot>());
  if (!animator) animator = handleOf(o.getComponent<Animator>());
  if (!quibberBombScript) quibberBombScript = handleOf(o.getComponent<QuibberBomb>());
}

void VornakIA::start() {
  TomarComponentes();
  disparosRestantes = disparosPorRafaga;
  const float ahora = static_cast<float>(world().time().time);
  tiempoSiguienteDisparo = ahora;
  tiempoSiguienteRafaga = ahora;
}

void VornakIA::ActivarIA(bool estado) {
  // Character switching may hand the hero over before this bot's first frame.
  TomarComponentes();
  activa = estado;
  // The agent and the character controller would both move the body, so they get opposite states:
  // true enables the agent, disables the controller and takes the gun from the player.
  if (NavMeshAgent* a = agent.get()) a->setEnabled(estado);
  if (auto* controlador = gameObject().getComponent<CharacterController>()) controlador->setEnabled(!estado);
  if (VornakShoot* s = shooter.get()) s->SetControlJugador(!estado);
  if (QuibberBomb* q = quibberBombScript.get()) q->bloqueadoPorIA = estado;
}

void VornakIA::caminar(bool valor) { bot::marcarCaminar(animator.get(), valor); }

void VornakIA::MoverA(const glm::vec3& destino) {
  // With no mesh within the radius no order is given and the agent keeps the path it had. The
  // agent is not checked here; update() has done it.
  if (auto punto = bot::puntoDeMalla(world(), destino, kRadioBusquedaMalla)) agent->setDestination(*punto);
}

glm::vec3 VornakIA::destinoSeguro(const glm::vec3& direccion, float distancia) {
  const glm::vec3 yo = transform().position();
  // If the flee point has no mesh near, the bot's own position is returned, so it holds its
  // ground.
  return bot::puntoDeMalla(world(), yo + direccion * distancia, kRadioDestinoSeguro).value_or(yo);
}

glm::vec3 VornakIA::puntoDeApuntado() const {
  // The target is dereferenced unchecked: TieneLineaDeTiro() and BuscarPosicionLateral() test it
  // first, and DispararAlObjetivo() runs only after the former has succeeded.
  return objetivoActual->position() + glm::vec3(0, kAlturaApuntado, 0);
}

glm::vec3 VornakIA::origenDeDisparo() const { return bot::origenDeDisparo(shooter->puntoDisparo, transform()); }

void VornakIA::update() {
  QuibberBomb* quibber = quibberBombScript.get();
  if (!activa || !shooter || !agent || !jugadorPrincipal) {
    if (quibber) quibber->bloqueadoPorIA = false;
    return;
  }
  const glm::vec3 yo = transform().position();

  // Every zombie in reach: a capped list would hide the nearest or the one too close.
  std::vector<Collider*>& zombis = zombisCerca_;
  world().service<PhysicsService>().overlapSphere(yo, radioDeteccion, zombis, layerZombies);
  Collider* cercano = colliderMasCercano(zombis, yo);
  objetivoActual = cercano ? cercano->transform().handle() : Handle<Transform>();
  Collider* peligro = bot::primeroMasCercaQue(zombis, yo, distanciaSeguraDisparo);
  zombis.clear();  // only the capacity is kept: no collider pointer outlives this frame

  // Danger comes before everything else: the early return skips firing and facing the target, and
  // the walking flag is set without looking at the agent's speed.
  if (peligro) {
    const glm::vec3 huida = normalizarOCero(yo - peligro->transform().position());
    MoverA(destinoSeguro(huida, kDistanciaHuida));
    caminar(true);
    return;
  }

  NavMeshAgent& a = *agent;
  if (Transform* objetivo = objetivoActual.get()) {
    const glm::vec3 pos = objetivo->position();
    if (TieneLineaDeTiro()) {
      if (glm::distance(yo, pos) > rangoDisparo) {
        MoverA(pos);
      } else {
        // Dropping the path makes the bot stand while it fires. isStopped is left alone, so the
        // next MoverA() has nothing to release.
        a.resetPath();
        DispararAlObjetivo();
      }
    } else if (auto lateral = BuscarPosicionLateral()) {
      MoverA(*lateral);
    } else {
      MoverA(pos);
    }
    // The target's height is replaced by the bot's own, so the body turns without tilting up or
    // down.
    transform().lookAt({pos.x, yo.y, pos.z});
  } else {
    const glm::vec3 jugador = jugadorPrincipal->position();
    const float d = glm::distance(yo, jugador);
    if (d > distanciaMaxJugador) {
      MoverA(jugador);
    } else if (d < distanciaMinJugador) {
      MoverA(yo + kPasoAlejarse * normalizarOCero(yo - jugador));
    } else if (!a.hasPath()) {
      // Reached only inside the band and without a path, so one point serves a whole walk. A draw
      // with no mesh near leaves the agent without a path, and the next frame draws again.
      Random& azar = world().random();
      const float dx = azar.range(-kRadioDeambular, kRadioDeambular);
      const float dz = azar.range(-kRadioDeambular, kRadioDeambular);
      MoverA(yo + glm::vec3(dx, 0, dz));
    }
  }
  caminar(bot::camina(&a, kVelocidadCaminar, false));
}

bool VornakIA::TieneLineaDeTiro() {
  if (!objetivoActual) return false;
  const glm::vec3 origen = origenDeDisparo();
  const glm::vec3 direccion = normalizarOCero(puntoDeApuntado() - origen);
  RaycastHit golpe;
  const LayerMask mascara{layerZombies.bits | layerObstaculos.bits};
  // Zombies and obstacles share one ray so that the first thing hit decides: a wall in front gives
  // false. Hitting nothing within rangoDisparo gives false as well.
  if (!world().service<PhysicsService>().raycast(origen, direccion, golpe, rangoDisparo, mascara)) return false;
  // Only the layer is compared, so another zombie standing in front of the target also counts as a
  // line of fire.
  return layerZombies.contains(golpe.collider->gameObject().layer());
}

std::optional<glm::vec3> VornakIA::BuscarPosicionLateral() {
  if (!objetivoActual) return std::nullopt;
  Transform& t = transform();
  const glm::vec3 yo = t.position();
  const glm::vec3 apuntado = puntoDeApuntado();
  // Order is preference: right, left, forward, then back, and the first point that passes is
  // taken.
  const std::array<glm::vec3, 4> direcciones{t.right(), -t.right(), t.forward(), -t.forward()};
  for (const glm::vec3& dir : direcciones) {
    const auto punto = bot::puntoDeMalla(world(), yo + dir * kPasoLateral, kRadioBusquedaMalla);
    if (!punto) continue;
    const glm::vec3 desde = *punto + glm::vec3(0, kAlturaLateral, 0);
    const glm::vec3 haciaObjetivo = normalizarOCero(apuntado - desde);
    RaycastHit golpe;
    // The mask holds obstacles alone, so the sense is the reverse of TieneLineaDeTiro(): here a
    // miss means an open view.
    if (!world().service<PhysicsService>().raycast(desde, haciaObjetivo, golpe, rangoDisparo, layerObstaculos)) return *punto;
  }
  return std::nullopt;
}

void VornakIA::DispararAlObjetivo() {
  // The companion fires a granted burst at once.
  const ReglaRafaga regla{disparosPorRafaga, tiempoEntreRafagas, true};
  // This is the same line from muzzle to raised aim point that TieneLineaDeTiro() has just tested;
  // update() turns the body only afterwards, so the muzzle has not moved in between.
  dispararEnRafaga(*shooter, {disparosRestantes, tiempoSiguienteDisparo, tiempoSiguienteRafaga}, regla,
                   normalizarOCero(puntoDeApuntado() - origenDeDisparo()), false);
}

}  // namespace savia
