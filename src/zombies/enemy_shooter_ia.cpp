/*
 * Drives a shooter that, each frame, finds the nearest target, adjusts its distance, turns and
 * fires in bursts. update() stores the target in objetivoActual before Disparar() reads it, while
 * Moverse() and Girar() receive it as an argument. A hit passed to RecibirImpacto() sets a flee
 * timer that Moverse() obeys and counts down.
 */
#include "zombies/enemy_shooter_ia.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>

#include "combat/girar_en_yaw.h"
#include "combat/normalizar.h"
#include "heroes/rafaga_disparos.h"
#include "platform/navigation/navigation_service.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(EnemyShooterIA)

namespace {
constexpr float kLargoMinimoGiro = 1e-5f;  // no heading to face closer than this
}  // namespace

void EnemyShooterIA::start() {
  GameObject& o = gameObject();
  agent = handleOf(o.getComponent<NavMeshAgent>());
  shooter = handleOf(o.getComponent<VornakShoot>());
  animator = handleOf(o.getComponent<Animator>());
  vida = handleOf(o.getComponent<ZombieContador>());
  // The first burst starts full, with both due times set to now, so no waiting time is carried
  // into it.
  disparosRestantes = disparosPorRafaga;
  tiempoSiguienteDisparo = ahora();
  tiempoSiguienteRafaga = ahora();
  if (VornakShoot* s = shooter.get()) s->SetControlJugador(false);
}

void EnemyShooterIA::RecibirImpacto(int danio) {
  ZombieContador* contador = vida.get();
  if (!contador) return;
  contador->RecibirImpacto(danio);
  // A new hit restarts the flee time instead of adding to it. Without a health component the
  // method has already returned, so no flight starts.
  tiempoHuyendo = tiempoHuirAlRecibirDaño;
}

void EnemyShooterIA::update() {
  Transform* objetivo = BuscarObjetivo();
  objetivoActual = handleOf(objetivo);
  // The flee timer also stands still without a target, since only Moverse() lowers it.
  if (!objetivo) return;  // idle: the agent keeps whatever it was doing

  const glm::vec3 punto = objetivo->position();
  Moverse(*objetivo);
  Girar(punto);
  Disparar();
  if (Animator* a = animator.get()) a->setBool(Anim_Walking, velocidadAgente() > kVelocidadMovimiento);
}

// The nearest collider of the target layers within reach, the bot's own
// tree left out (a strictly nearer one replaces; the first of equals stays).
Transform* EnemyShooterIA::BuscarObjetivo() {
  std::array<Collider*, kTamanoBuffer> encontrados{};
  const glm::vec3 yo = transform().position();
  const int n = world().service<PhysicsService>().overlapSphere(yo, radioDeteccion, encontrados, layerObjetivos);
  Transform* mejor = nullptr;
  float mejorDistancia = 0;
  for (int i = 0; i < n; ++i) {
    Transform& t = encontrados[static_cast<std::size_t>(i)]->transform();
    if (t.isChildOf(transform())) continue;
    const float d = glm::distance(yo, t.position());
    if (!mejor || d < mejorDistancia) {
      mejor = &t;
      mejorDistancia = d;
    }
  }
  return mejor;
}

void EnemyShooterIA::Moverse(const Transform& objetivo) {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  const glm::vec3 yo = transform().position();
  const glm::vec3 punto = objetivo.position();
  const float d = glm::distance(yo, punto);
  // Fleeing wins over approaching. With a safe distance of 4 and a firing range of 10, say, a
  // target at 3 is fled, one at 12 is followed, and one at 7 gets a new destination only when the
  // agent has no path. While the flee timer runs, the bot retreats at any distance.
  if (d < distanciaSeguraDisparo || tiempoHuyendo > 0) {
    const glm::vec3 huida = yo + normalizarOCero(yo - punto) * kDistanciaHuida;
    NavMeshHit hit;
    // With no mesh near the flight point the agent keeps its earlier destination, yet the timer
    // still runs down.
    if (world().service<NavigationService>().samplePosition(huida, kRadioMallaHuida, hit)) a->setDestination(hit.position);
    tiempoHuyendo = std::max(tiempoHuyendo - world().time().deltaTime, 0.f);
  } else if (d > rangoDisparo) {
    a->setDestination(punto);
  } else if (!a->hasPath()) {
    a->setDestination(punto);
  }
}

// Yaw only, easing toward the target at frame time × kVelocidadGiro.
void EnemyShooterIA::Girar(const glm::vec3& punto) {
  girarEnYaw(transform(), punto, world().time().deltaTime * kVelocidadGiro, kLargoMinimoGiro);
}

// Bursts through the shooter's own firing; a granted burst still waits for
// the shooter's interval after the last shot.
void EnemyShooterIA::Disparar() {
  VornakShoot* s = shooter.get();
  Transform* objetivo = objetivoActual.get();
  if (!s || !objetivo) return;
  const Transform* boca = s->puntoDisparo.get();
  // Without a muzzle the aim is taken from the bot's own position.
  const glm::vec3 origen = boca ? boca->position() : transform().position();
  const glm::vec3 apuntado = objetivo->position() + glm::vec3(0, kAlturaApuntado, 0);
  // The last argument uses the same speed threshold as the walking animation, so both agree on
  // whether the bot is moving.
  dispararEnRafaga(*s, {disparosRestantes, tiempoSiguienteDisparo, tiempoSiguienteRafaga},
                   {disparosPorRafaga, tiempoEntreRafagas, false}, normalizarOCero(apuntado - origen),
                   velocidadAgente() > kVelocidadMovimiento);
}

// No agent counts as standing still, which turns the walking flag off.
float EnemyShooterIA::velocidadAgente() const {
  const NavMeshAgent* a = agent.get();
  return a ? glm::length(a->velocity()) : 0.f;
}

}  // namespace savia
