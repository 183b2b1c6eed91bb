#include "zombies/bruthorn_movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "platform/physics/physics.h"
#include "zombies/efectos_ataque.h"

namespace savia {

SAVIA_REGISTER(BruthornMovement)

namespace {
constexpr float kAceleracion = 10;
constexpr float kVelocidadAngular = 500;
constexpr float kRadioAgente = 0.3f;
constexpr const char* kAnimComer = "EatTrigger";
constexpr const char* kAnimBerserker = "isBerserker";
}  // namespace

void BruthornMovement::start() {
  if (!agente) agente = handleOf(gameObject().getComponent<NavMeshAgent>());
  if (NavMeshAgent* a = agente.get()) {
    a->acceleration = kAceleracion;
    a->angularSpeed = kVelocidadAngular;
    a->radius = kRadioAgente;
    a->obstacleAvoidance = ObstacleAvoidance::High;
    velocidadNormal = a->speed;
  } else {
    world().log().warning("BruthornMovement en '{0}': no hay NavMeshAgent; el zombie no se mueve ni ataca.",
                          gameObject().path());
  }
  audioSource_ = prepararEfectosAtaque(gameObject(), rayoPrefab, chispasPrefab);
}

void BruthornMovement::update() {
  NavMeshAgent* a = agente.get();
  if (estaMuerto_ || ataqueEnCurso_) {
    // Held still for the whole slam (and released as soon as it ends).
    if (a && a->isOnNavMesh()) a->isStopped = ataqueEnCurso_;
    return;
  }
  if (!a) return;  // nothing to move or slam with; reported at set-up

  tiempoChequeoObjetivo_ += world().time().deltaTime;
  if (tiempoChequeoObjetivo_ >= intervaloChequeoObjetivo) {
    tiempoChequeoObjetivo_ = 0;
    objetivoActual_ = handleOf(BuscarObjetivo());
    if (Transform* t = objetivoActual_.get()) {
      // Only a far target starts the charge; a near one leaves it as it is.
      if (glm::distance(transform().position(), t->position()) > radioBerserker) ActivarModoBerserker(true);
    } else {
      ActivarModoBerserker(false);
    }
  }

  if (Transform* objetivo = objetivoActual_.get()) {
    const glm::vec3 destino = objetivo->position();
    rotarZombieHacia(transform(), destino, world().time().deltaTime);
    if (glm::distance(transform().position(), destino) > distanciaMinima) {
      MoverHacia(destino);
    } else {
      DetenerMovimiento();
      if (ahora() - tiempoUltimoAtaque_ >= tiempoEntreAtaques) ataque_.start(RealizarAtaque());
    }
  } else {
    glm::vec3 punto;
    if (puntoDePaseo(world(), transform(), *a, punto)) MoverHacia(punto);
    ActivarModoBerserker(false);
  }

  if (Animator* anim = zombieAnimator.get()) {
    actualizarAnimacionCaminar(anim, agente.get());
    anim->setBool(kAnimBerserker, enModoBerserker);
  }
}

Transform* BruthornMovement::BuscarObjetivo() { return buscarObjetivoDeCerebro(*this, bufferColliders_); }

void BruthornMovement::MoverHacia(const glm::vec3& punto) {
  if (NavMeshAgent* a = agente.get()) destinoPrevio_.moverHacia(*a, punto);
}

void BruthornMovement::DetenerMovimiento() {
  if (NavMeshAgent* a = agente.get()) destinoPrevio_.detener(*a);
}

void BruthornMovement::ActivarModoBerserker(bool activo) {
  NavMeshAgent* a = agente.get();
  // Inert during a slam: the slam itself leaves the mode once it is over.
  if (!a || estaMuerto_ || ataqueEnCurso_) return;
  if (activo && !enModoBerserker) {
    enModoBerserker = true;
    a->speed = velocidadBerserker;
  } else if (!activo && enModoBerserker) {
    enModoBerserker = false;
    a->speed = velocidadNormal;
  }
}

// ataqueEnCurso_ is held by the slot while this runs.
Routine BruthornMovement::RealizarAtaque() {
  tiempoUltimoAtaque_ = ahora();
  if (Animator* anim = zombieAnimator.get()) anim->setTrigger(kAnimComer);
  reproducirSonidoComer(world(), comerClips, volumenComer, audioSource_.get());
  activarYDesactivarEfecto(*this, rayoPrefab);
  activarYDesactivarEfecto(*this, chispasPrefab);

  co_await seconds(tiempoParaHacerDaño);
  AplicarDañoEnArea(transform().position());

  const float resto = std::max(0.f, duracionAnimacionAtaque - tiempoParaHacerDaño);
  if (resto > 0) co_await seconds(resto);
  // Cleared before leaving the mode: the switch is inert while a slam runs.
  ataqueEnCurso_ = false;
  ActivarModoBerserker(false);
  actualizarAnimacionCaminar(zombieAnimator.get(), agente.get());
}

void BruthornMovement::AplicarDañoEnArea(const glm::vec3& punto) {
  const float radio = std::max(radioArea1, radioArea2);
  const int n = world().service<PhysicsService>().overlapSphere(punto, radio, bufferColliders_, capasConSalud);
  const int dañoContador = dañoZombieContador();
  // Its own health, wherever in its tree it sits, is never the slam's target.
  const ZombieContador* propio = findOnSelfOrAncestors<ZombieContador>(gameObject());
  const SaludEntidad* propia = findOnSelfOrAncestors<SaludEntidad>(gameObject());
  for (int i = 0; i < n; ++i) {
    Collider* c = bufferColliders_[static_cast<std::size_t>(i)];
    if (!c) continue;
    // Its own body (and anything it carries) stands at the centre of the slam.
    if (c->transform().isChildOf(transform())) continue;
    const float d = glm::distance(punto, c->transform().position());
    const bool anilloInterior = d <= radioArea1;
    if (SaludEntidad* salud = findOnSelfOrAncestors<SaludEntidad>(*c); salud && salud != propia) {
      const float daño = anilloInterior ? dañoArea1Salud : (d <= radioArea2 ? dañoArea2Salud : 0.f);
      if (daño > 0) salud->RecibirDaño(daño);
    }
    if (permitirDañoAZombieContador && anilloInterior)
      if (ZombieContador* contador = findOnSelfOrAncestors<ZombieContador>(*c); contador && contador != propio)
        contador->RecibirImpacto(dañoContador);
  }
}

int BruthornMovement::dañoZombieContador() const {
  // std::nearbyint rounds ties to even in the default rounding mode; the
  // clamp keeps an out-of-range tuning from wrapping around.
  if (std::isnan(dañoArea1Salud)) return 0;
  const double redondeado = std::nearbyint(static_cast<double>(dañoArea1Salud));
  return static_cast<int>(std::clamp(redondeado, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

void BruthornMovement::MarcarComoMuerto() {
  ensureStarted();  // may come before the first frame: the agent must be known
  estaMuerto_ = true;
  if (NavMeshAgent* a = agente.get()) a->setEnabled(false);
  if (Animator* anim = zombieAnimator.get()) anim->setEnabled(false);
}

}  // namespace savia
