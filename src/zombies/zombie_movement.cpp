#include "zombies/zombie_movement.h"

#include <algorithm>

#include "platform/navigation/navigation_service.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "zombies/efectos_ataque.h"

namespace savia {

SAVIA_REGISTER(ZombieMovement)

namespace {
constexpr float kVidaParticulasSinSistema = 2;
constexpr const char* kAnimCaminar = "isWalking";
constexpr const char* kAnimComer = "EatTrigger";
constexpr const char* kAnimDano = "DamageTrigger";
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
  audioSource_ = prepararEfectosAtaque(gameObject(), rayoPrefab, chispasPrefab);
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
    rotarZombieHacia(transform(), destino, world().time().deltaTime);
    if (distancia > distanciaMinima) {
      MoverHacia(ObtenerDestinoConDesvio(destino));
    } else {
      MoverHacia(ObtenerDestinoConDesvio(transform().position()));
      if (PuedeAtacar()) ataque_.start(RealizarAtaque(objetivoActual_));
    }
  } else {
    Pasear();
  }
  actualizarAnimacionCaminar(zombieAnimator.get(), agente.get());
}

Transform* ZombieMovement::BuscarObjetivo() { return buscarObjetivoDeCerebro(*this, bufferColliders_); }

glm::vec3 ZombieMovement::ObtenerDestinoConDesvio(const glm::vec3& punto) {
  Random& azar = world().random();
  if (ahora() - tiempoUltimoDesvio_ >= intervaloNuevoDesvio) {
    tiempoUltimoDesvio_ = ahora();
    if (azar.value() <= probabilidadDesvio)
      offsetDesvio_ = glm::vec3(azar.range(-radioDesvio, radioDesvio), 0, azar.range(-radioDesvio, radioDesvio));
    else
      offsetDesvio_ = glm::vec3(0);
  }
  // The mesh point nearest the offset point, or the point itself without one.
  return destinoPrevio_.puntoDeMalla(world(), punto + offsetDesvio_, 2 * radioDesvio, punto);
}

void ZombieMovement::MoverHacia(const glm::vec3& punto) {
  NavMeshAgent* a = agente.get();
  if (!a || estaStunneado_) return;
  destinoPrevio_.moverHacia(*a, punto);
}

void ZombieMovement::DetenerMovimiento() {
  if (NavMeshAgent* a = agente.get()) destinoPrevio_.detener(*a);
}

bool ZombieMovement::PuedeAtacar() const {
  return !ataqueEnCurso_ && ahora() - tiempoUltimoAtaque_ >= tiempoEntreAtaques;
}

void ZombieMovement::Pasear() {
  NavMeshAgent* a = agente.get();
  glm::vec3 punto;
  if (a && puntoDePaseo(world(), transform(), *a, punto)) MoverHacia(punto);
}

// Holds the target it started with: a re-target during the bite (there is
// none, the frame step is idle) must not redirect the damage.
// ataqueEnCurso_ is held by the slot while this runs.
Routine ZombieMovement::RealizarAtaque(Handle<Transform> objetivo) {
  tiempoUltimoAtaque_ = ahora();
  if (Animator* anim = zombieAnimator.get()) anim->setTrigger(kAnimComer);
  if (world().random().value() <= kProbabilidadSonidoComer)
    reproducirSonidoComer(world(), comerClips, volumenComer, audioSource_.get());
  ActivarEfectosAtaque();

  co_await seconds(tiempoParaHacerDaño);
  // No second reach test: whoever stood in reach when the bite began takes it.
  if (Transform* t = objetivo.get(); t && capasConSalud.contains(t->gameObject().layer()))
    AplicarDañoSaludEntidad(*t);

  const float resto = std::max(0.f, duracionAnimacionAtaque - tiempoParaHacerDaño);
  if (resto > 0) co_await seconds(resto);
  actualizarAnimacionCaminar(zombieAnimator.get(), agente.get());
}

void ZombieMovement::AplicarDañoSaludEntidad(Transform& objetivo) {
  GameObject& golpeado = objetivo.gameObject();
  applyDamage(golpeado, dañoPorMordida);
  if (permitirDañoAZombieContador) applyZombieDamage(golpeado, truncateDamage(dañoPorMordida));
}

void ZombieMovement::ActivarEfectosAtaque() {
  activarYDesactivarEfecto(*this, rayoPrefab);
  activarYDesactivarEfecto(*this, chispasPrefab);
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
