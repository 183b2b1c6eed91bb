#include "zombies/destino_zombie.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>

#include "combat/normalizar.h"
#include "platform/navigation/navigation_service.h"

namespace savia {

namespace {
constexpr float kUmbralDestino2 = 0.01f;  // 0.1 units, squared
// Half the 0.1 hand-over distance, less a margin for rounding.
constexpr float kHolguraRespuesta = 0.05f - 1e-5f;
constexpr float kLargoMinimoRumbo = 1e-6f;
constexpr float kUmbralVelocidad2 = 0.01f;
constexpr float kFinDeCamino = 0.5f;
constexpr float kVelocidadGiro = 5;
constexpr const char* kAnimCaminar = "isWalking";
}  // namespace

bool DestinoZombie::moverHacia(NavMeshAgent& agente, const glm::vec3& punto) {
  if (!agente.isOnNavMesh()) return false;
  const bool nuevo = !hayDestinoPrevio_ || glm::distance2(punto, destinoPrevio_) > kUmbralDestino2;
  if (nuevo) {
    agente.setDestination(punto);
    destinoPrevio_ = punto;
    hayDestinoPrevio_ = true;
    // The held point answers the last mesh question only if it is its answer.
    vigente_ = ultima_.vale && punto == ultima_.punto ? ultima_ : Respuesta{};
  }
  agente.isStopped = false;
  return nuevo;
}

glm::vec3 DestinoZombie::puntoDeMalla(World& world, const glm::vec3& consulta, float radio, const glm::vec3& sinMalla) {
  NavigationService& nav = world.service<NavigationService>();
  // The same question on the same mesh has the same answer (a zombie after a
  // house or a plant). Otherwise P(q), the nearest mesh point, is no farther
  // from q than P(q0) is, so |P(q) - P(q0)| <= 2 (|q - q0| + |q0 - P(q0)|):
  // within half the hand-over distance, the answer lies within it of the held
  // destination, which would then stay.
  if (hayDestinoPrevio_ && vigente_.vale && vigente_.radio == radio && vigente_.malla == nav.meshVersion() &&
      (consulta == vigente_.consulta ||
       glm::distance(consulta, vigente_.consulta) + vigente_.distancia <= kHolguraRespuesta))
    return destinoPrevio_;
  NavMeshHit hit;
  if (!nav.samplePosition(consulta, radio, hit)) {
    ultima_.vale = false;
    return sinMalla;
  }
  ultima_ = {consulta, hit.position, hit.distance, radio, nav.meshVersion(), true};
  return hit.position;
}

void DestinoZombie::detener(NavMeshAgent& agente) {
  if (!agente.isOnNavMesh()) return;
  agente.resetPath();
  agente.isStopped = true;
  destinoPrevio_ = glm::vec3(0);
  hayDestinoPrevio_ = false;
  vigente_ = {};
}

void rotarZombieHacia(Transform& zombie, const glm::vec3& punto, float deltaTime) {
  const glm::vec3 direccion = normalizarOCero(punto - zombie.position());
  if (direccion == glm::vec3(0)) return;
  // Straight above or below (a heading shorter than 1e-6 of the unit
  // direction): there is no heading to turn to.
  const glm::vec3 rumbo = normalizarOCero(glm::vec3(direccion.x, 0, direccion.z), kLargoMinimoRumbo);
  if (rumbo == glm::vec3(0)) return;
  const glm::quat deseada = glm::quatLookAtLH(rumbo, glm::vec3(0, 1, 0));
  const float t = std::clamp(deltaTime * kVelocidadGiro, 0.f, 1.f);
  zombie.setRotation(glm::slerp(zombie.rotation(), deseada, t));
}

bool puntoDePaseo(World& world, const Transform& zombie, const NavMeshAgent& agente, glm::vec3& punto) {
  if (agente.hasPath() && agente.remainingDistance() >= kFinDeCamino) return false;
  const glm::vec3 azar = zombie.position() + world.random().insideUnitSphere() * kRadioPaseoZombie;
  NavMeshHit hit;
  if (!world.service<NavigationService>().samplePosition(azar, kRadioPaseoZombie, hit)) return false;
  punto = hit.position;
  return true;
}

void actualizarAnimacionCaminar(Animator* animator, const NavMeshAgent* agente) {
  if (!animator) return;
  const glm::vec3 v = agente ? agente->velocity() : glm::vec3(0);
  animator->setBool(kAnimCaminar, glm::dot(v, v) > kUmbralVelocidad2);
}

}  // namespace savia
