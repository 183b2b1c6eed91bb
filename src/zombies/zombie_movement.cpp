#include "zombies/zombie_movement.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "combat/normalizar.h"
#include "platform/navigation/navigation_service.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"

namespace savia {

SAVIA_REGISTER(ZombieMovement)

namespace {
constexpr float kUmbralDestino2 = 0.01f;   // 0.1 units, squared
constexpr float kLargoMinimoRumbo = 1e-6f;
constexpr float kUmbralVelocidad2 = 0.01f;
constexpr float kFinDeCamino = 0.5f;
constexpr float kVidaParticulasSinSistema = 2;
constexpr const char* kAnimCaminar = "isWalking";
constexpr const char* kAnimComer = "EatTrigger";
constexpr const char* kAnimDano = "DamageTrigger";

float distancia2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

void ZombieMovement::start() {
  if (!agente) agente = handleOf(gameObject().getComponent<NavMeshAgent>());
  if (NavMeshAgent* a = agente.get()) {
    a->radius = 0.3f;
    a->obstacleAvoidance = ObstacleAvoidance::High;
  } else {
    world().log().warning("ZombieMovement en '{0}': no hay NavMeshAgent; el zombie no se mueve ni ataca.",
                          gameObject().path());
  }
  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) fuente = &gameObject().addComponent<AudioSource>();
  audioSource_ = handleOf(fuente);
  if (GameObject* rayo = rayoPrefab.get()) rayo->setActive(false);
  if (GameObject* chispas = chispasPrefab.get()) chispas->setActive(false);
}

void ZombieMovement::update() {
  if (estaMuerto_ || ataqueEnCurso_ || estaStunneado_) return;
  if (!agente) return;  // nothing to move or bite with; reported at set-up

  tiempoChequeoObjetivo_ += world().time().deltaTime;
  if (tiempoChequeoObjetivo_ >= intervaloChequeoObjetivo) {
    tiempoChequeoObjetivo_ = 0;
    objetivoActual_ = handleOf(BuscarObjetivo());
  }

  if (Transform* objetivo = objetivoActual_.get()) {
    const glm::vec3 destino = objetivo->position();
    const float distancia = glm::distance(transform().position(), destino);
    RotarHacia(destino);
    if (distancia > distanciaMinima) {
      MoverHacia(ObtenerDestinoConDesvio(destino));
    } else {
      MoverHacia(ObtenerDestinoConDesvio(transform().position()));
      if (PuedeAtacar()) ataque_.start(RealizarAtaque(objetivoActual_));
    }
  } else {
    Pasear();
  }
  ActualizarAnimacionCaminar();
}

Transform* ZombieMovement::BuscarObjetivo() {
  BusquedaPorPrioridad busqueda;
  busqueda.lista1 = &capasYPrioridades1;
  busqueda.lista2 = &capasYPrioridades2;
  busqueda.player = player.get();
  busqueda.prioridadPlayer = prioridadPlayer;
  busqueda.radio = radioBusqueda;
  return buscarObjetivoPorPrioridad(transform(), busqueda, bufferColliders_);
}

void ZombieMovement::RotarHacia(const glm::vec3& punto) {
  const glm::vec3 direccion = normalizarOCero(punto - transform().position());
  if (direccion == glm::vec3(0)) return;
  // Straight above or below (a heading shorter than 1e-6 of the unit
  // direction): there is no heading to turn to.
  const glm::vec3 rumbo = normalizarOCero(glm::vec3(direccion.x, 0, direccion.z), kLargoMinimoRumbo);
  if (rumbo == glm::vec3(0)) return;
  const glm::quat deseada = glm::quatLookAtLH(rumbo, glm::vec3(0, 1, 0));
  const float t = std::clamp(world().time().deltaTime * kVelocidadGiro, 0.f, 1.f);
  transform().setRotation(glm::slerp(transform().rotation(), deseada, t));
}

glm::vec3 ZombieMovement::ObtenerDestinoConDesvio(const glm::vec3& punto) {
  Random& azar = world().random();
  if (ahora() - tiempoUltimoDesvio_ >= intervaloNuevoDesvio) {
    tiempoUltimoDesvio_ = ahora();
    if (azar.value() <= probabilidadDesvio)
      offsetDesvio_ = glm::vec3(azar.range(-radioDesvio, radioDesvio), 0, azar.range(-radioDesvio, radioDesvio));
    else
      offsetDesvio_ = glm::vec3(0);
  }
  NavMeshHit hit;
  if (world().service<NavigationService>().samplePosition(punto + offsetDesvio_, 2 * radioDesvio, hit)) return hit.position;
  return punto;
}

void ZombieMovement::MoverHacia(const glm::vec3& punto) {
  NavMeshAgent* a = agente.get();
  if (!a || !a->isOnNavMesh() || estaStunneado_) return;
  if (!hayDestinoPrevio_ || distancia2(punto, destinoPrevio_) > kUmbralDestino2) {
    a->setDestination(punto);
    destinoPrevio_ = punto;
    hayDestinoPrevio_ = true;
  }
  a->isStopped = false;
}

void ZombieMovement::DetenerMovimiento() {
  NavMeshAgent* a = agente.get();
  if (!a || !a->isOnNavMesh()) return;
  a->resetPath();
  a->isStopped = true;
  destinoPrevio_ = glm::vec3(0);
  hayDestinoPrevio_ = false;
}

bool ZombieMovement::PuedeAtacar() const {
  return !ataqueEnCurso_ && ahora() - tiempoUltimoAtaque_ >= tiempoEntreAtaques;
}

void ZombieMovement::Pasear() {
  NavMeshAgent* a = agente.get();
  if (!a) return;
  if (a->hasPath() && a->remainingDistance() >= kFinDeCamino) return;
  const glm::vec3 punto = transform().position() + world().random().insideUnitSphere() * kRadioPaseo;
  NavMeshHit hit;
  if (world().service<NavigationService>().samplePosition(punto, kRadioPaseo, hit)) MoverHacia(hit.position);
}

void ZombieMovement::ActualizarAnimacionCaminar() {
  Animator* anim = zombieAnimator.get();
  if (!anim) return;
  const NavMeshAgent* a = agente.get();
  const glm::vec3 v = a ? a->velocity() : glm::vec3(0);
  anim->setBool(kAnimCaminar, glm::dot(v, v) > kUmbralVelocidad2);
}

// Holds the target it started with: a re-target during the bite (there is
// none, the frame step is idle) must not redirect the damage.
// ataqueEnCurso_ is held by the slot while this runs.
Routine ZombieMovement::RealizarAtaque(Handle<Transform> objetivo) {
  tiempoUltimoAtaque_ = ahora();
  if (Animator* anim = zombieAnimator.get()) anim->setTrigger(kAnimComer);
  if (world().random().value() <= kProbabilidadSonidoComer) ReproducirSonidoComer();
  ActivarEfectosAtaque();

  co_await seconds(tiempoParaHacerDaño);
  // No second reach test: whoever stood in reach when the bite began takes it.
  if (Transform* t = objetivo.get(); t && capasConSalud.contains(t->gameObject().layer()))
    AplicarDañoSaludEntidad(*t);

  const float resto = std::max(0.f, duracionAnimacionAtaque - tiempoParaHacerDaño);
  if (resto > 0) co_await seconds(resto);
  ActualizarAnimacionCaminar();
}

void ZombieMovement::AplicarDañoSaludEntidad(Transform& objetivo) {
  GameObject& golpeado = objetivo.gameObject();
  applyDamage(golpeado, dañoPorMordida);
  if (permitirDañoAZombieContador) applyZombieDamage(golpeado, truncateDamage(dañoPorMordida));
}

void ZombieMovement::ReproducirSonidoComer() {
  if (comerClips.empty()) return;
  const Asset<AudioClip>& clip = comerClips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(comerClips.size())))];
  AudioSource* fuente = audioSource_.get();
  if (!clip || !fuente) return;
  fuente->volume = volumenComer;
  fuente->playOneShot(clip);
}

void ZombieMovement::ActivarEfectosAtaque() {
  ActivarYDesactivarEfecto(rayoPrefab);
  ActivarYDesactivarEfecto(chispasPrefab);
}

void ZombieMovement::ActivarYDesactivarEfecto(const Handle<GameObject>& efecto) {
  GameObject* o = efecto.get();
  if (!o) return;
  ParticleSystem* sistema = o->getComponent<ParticleSystem>();
  if (!sistema) return;
  o->setActive(true);
  sistema->play();
  startRoutine(DesactivarDespuesDe(sistema->totalDuration(), efecto));
}

Routine ZombieMovement::DesactivarDespuesDe(float segundos, Handle<GameObject> efecto) {
  co_await seconds(segundos);
  if (GameObject* o = efecto.get()) o->setActive(false);
}

void ZombieMovement::ActivarImpacto() {
  if (estaMuerto_ || estaStunneado_) return;
  // A zombie that is switched off cannot run its stun; the hit is moot.
  if (!gameObject().activeInHierarchy()) return;
  ensureStarted();
  // A bite in progress ends without its damage; effect switch-offs are
  // dropped with it (a showing effect stays on until a later bite).
  stopAllRoutines();
  aturdimiento_.start(ImpactoConPausa());
  CrearParticulasImpacto();
}

void ZombieMovement::CrearParticulasImpacto() {
  Transform* punto = puntoParticulas.get();
  if (!particulasImpactoPrefab || !punto) return;
  GameObject* particulas = world().instantiate(particulasImpactoPrefab, punto->position(), glm::quat(1, 0, 0, 0));
  if (!particulas) return;
  particulas->setActive(true);
  const ParticleSystem* sistema = particulas->getComponent<ParticleSystem>();
  world().destroy(*particulas, sistema ? sistema->totalDuration() : kVidaParticulasSinSistema);
}

// estaStunneado_ is held by the slot while this runs; the bite was stopped
// (and its flag cleared) before it started.
Routine ZombieMovement::ImpactoConPausa() {
  if (NavMeshAgent* a = agente.get(); a && a->enabled() && a->isOnNavMesh()) {
    a->isStopped = true;
    DetenerMovimiento();
  }
  if (Animator* anim = zombieAnimator.get()) {
    anim->setTrigger(kAnimDano);
    anim->setBool(kAnimCaminar, false);
  }
  Random& azar = world().random();
  if (azar.value() <= kProbabilidadSonidoDano && !sonidosDaño.empty()) {
    const auto i = static_cast<std::size_t>(azar.range(0, static_cast<int>(sonidosDaño.size())));
    const float volumen = i < volumenSonidosDaño.size() ? volumenSonidosDaño[i] : 1.f;
    AudioSource* fuente = audioSource_.get();
    if (sonidosDaño[i] && fuente) {
      fuente->volume = volumen;
      fuente->playOneShot(sonidosDaño[i]);
    }
  }

  co_await seconds(azar.range(tiempoMinPausaDano, tiempoMaxPausaDano));

  estaStunneado_ = false;  // free already: the re-target below moves it
  objetivoActual_ = handleOf(BuscarObjetivo());
  if (Transform* objetivo = objetivoActual_.get()) MoverHacia(ObtenerDestinoConDesvio(objetivo->position()));
}

void ZombieMovement::MarcarComoMuerto() {
  ensureStarted();  // may come before the first frame: the agent must be known
  estaMuerto_ = true;
  if (NavMeshAgent* a = agente.get()) a->setEnabled(false);
  if (Animator* anim = zombieAnimator.get()) anim->setEnabled(false);
}

}  // namespace savia
