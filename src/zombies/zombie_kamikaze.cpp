/*
 * Chases the nearest candidate, searching again on each update, until a contact starts the
 * explosion. onTriggerEnter then hands over to IniciarExplosion, which raises explotando,
 * schedules HacerDañoEnArea by name and starts a timer. From there update just runs that timer and
 * removes the object when it ends. The search and the blast share bufferColliders_, and each
 * finishes with its results before returning.
 */
#include "zombies/zombie_kamikaze.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <limits>

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(ZombieKamikaze)

namespace {
constexpr const char* kAnimCaminar = "isWalking";
constexpr const char* kAnimExplota = "Explota";
constexpr const char* kNombreSonido = "SonidoExplosion";
}  // namespace

void ZombieKamikaze::start() {
  if (!agente) agente = handleOf(gameObject().getComponent<NavMeshAgent>());
  if (!zombieAnimator) zombieAnimator = handleOf(gameObject().getComponent<Animator>());
  // Either one missing disables the component, since chasing needs both; the log names the agent
  // first if both are absent.
  if (!agente || !zombieAnimator) {
    world().log().error("ZombieKamikaze en '{0}': no se encontró el {1} requerido; el componente se desactiva.",
                        gameObject().path(), !agente ? "NavMeshAgent" : "Animator");
    setEnabled(false);
  }
}

void ZombieKamikaze::update() {
  if (explotando) {
    if (!esperandoDestruccion) return;
    temporizadorAnimacion += world().time().deltaTime;
    if (temporizadorAnimacion < duracionAnimacion) return;
    // When objetoADestruir is a separate object that does not hold the kamikaze, it goes first; a
    // later update finds it gone and removes the kamikaze itself.
    if (GameObject* o = objetoADestruir.get(); o && !o->isDestroyed())
      world().destroy(*o);
    else
      world().destroy(gameObject());
    return;
  }

  BuscarObjetivoMasCercano();
  NavMeshAgent* a = agente.get();
  Animator* anim = zombieAnimator.get();
  if (!a || !anim) return;  // lost after set-up: nothing to drive
  Transform* objetivo = objetivoActual.get();
  if (objetivo && a->isOnNavMesh()) {
    a->setDestination(objetivo->position());
    anim->setBool(kAnimCaminar, true);
  } else {
    anim->setBool(kAnimCaminar, false);
    if (a->isOnNavMesh()) a->resetPath();
  }
}

void ZombieKamikaze::BuscarObjetivoMasCercano() {
  const glm::vec3 origen = transform().position();
  const int n = world().service<PhysicsService>().overlapSphere(origen, rangoBusquedaObjetivo, bufferColliders_,
                                                                 layerDeActivacion);
  Transform* mejor = nullptr;
  float mejorDistancia2 = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    Collider* c = bufferColliders_[static_cast<std::size_t>(i)];
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    // A collider it carries itself would make it chase its own feet.
    if (c->transform().isChildOf(transform())) continue;
    // Measured to the collider's transform, so a large collider whose edge is near can lose to a
    // small one.
    const float d2 = glm::distance2(origen, c->transform().position());
    if (d2 < mejorDistancia2) {
      mejorDistancia2 = d2;
      mejor = &c->transform();
    }
  }
  // With no candidate this clears the old target, and update then stops the walk.
  objetivoActual = handleOf(mejor);
}

void ZombieKamikaze::onTriggerEnter(Collider& otro) {
  // Contacts after the first must not restart the timer or schedule a second blast. The enabled
  // check keeps a kamikaze that start switched off from exploding.
  if (explotando || !enabled()) return;
  // A weapon or limb of a hero counts for the hero: the first ancestor on a
  // listed layer sets it off.
  for (Transform* t = &otro.transform(); t; t = t->parent()) {
    if (layerDeActivacion.contains(t->gameObject().layer())) {
      IniciarExplosion();
      return;
    }
  }
}

void ZombieKamikaze::IniciarExplosion() {
  explotando = true;
  if (NavMeshAgent* a = agente.get(); a && a->isOnNavMesh()) a->resetPath();
  Animator* anim = zombieAnimator.get();
  if (anim) {
    anim->setBool(kAnimCaminar, false);
    anim->setTrigger(kAnimExplota);
  }
  invoke("HacerDañoEnArea", tiempoParaHacerDaño);
  // The trigger's name is also used as the clip's name. A clip of 1.2 s sets removal 1.2 s after
  // contact; a length of 0, or no animator, falls back to 2 s.
  const float largoClip = anim ? anim->clipLength(kAnimExplota) : 0.f;
  duracionAnimacion = largoClip > 0 ? largoClip : kDuracionSinClip;
  esperandoDestruccion = true;
  temporizadorAnimacion = 0;
}

void ZombieKamikaze::HacerDañoEnArea() {
  // The flag is raised before any damage is dealt, so a repeated call does nothing.
  if (dañoAplicado) return;
  dañoAplicado = true;
  const glm::vec3 centro = transform().position();
  const int n = world().service<PhysicsService>().overlapSphere(centro, radioDaño, bufferColliders_);
  // Each health once, however many of its colliders the blast reaches; zombie
  // health (ZombieContador) is not the blast's business.
  std::array<SaludEntidad*, kTamanoBuffer> golpeadas{};
  // Stays within golpeadas: each collider adds at most one entry, and both arrays hold
  // kTamanoBuffer.
  std::size_t cuantas = 0;
  for (int i = 0; i < n; ++i) {
    Collider* c = bufferColliders_[static_cast<std::size_t>(i)];
    if (!c) continue;
    SaludEntidad* salud = findOnSelfOrAncestors<SaludEntidad>(*c);
    if (!salud || std::find(golpeadas.begin(), golpeadas.begin() + cuantas, salud) != golpeadas.begin() + cuantas)
      continue;
    golpeadas[cuantas++] = salud;
    salud->RecibirDaño(cantidadDaño);
  }
  if (efectoExplosion)
    if (GameObject* efecto = world().instantiate(efectoExplosion, centro, glm::quat(1, 0, 0, 0))) efecto->setActive(true);
  // Its own object: the sound outlives the kamikaze by the clip's length.
  if (sonidoExplosion) AudioSource::playClipAtPoint(world(), sonidoExplosion, centro, 1, kNombreSonido, 0);
}

}  // namespace savia
