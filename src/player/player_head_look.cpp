/*
 * Turns a head a little each frame towards the nearest foreign collider's root, or back to the
 * rest angles saved by start(). Each update searches again, builds the wanted local rotation,
 * blends towards it and then clamps pitch and yaw.
 */
#include "player/player_head_look.h"

#include <algorithm>
#include <array>

#include "heroes/disparo_heroe.h"
#include "player/angulo_centrado.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(PlayerHeadLook)


void PlayerHeadLook::start() { initialLocalRotation = transform().localEulerAngles(); }

Transform* PlayerHeadLook::BuscarObjetivo() {
  std::array<Collider*, kMaxCandidatos> candidatos{};
  const glm::vec3 cabeza = transform().position();
  const int n = world().service<PhysicsService>().overlapSphere(cabeza, searchRadius, candidatos, targetLayer);
  Transform* propia = transform().root();
  Transform* mejor = nullptr;
  float mejorDistancia = 0;
  for (int i = 0; i < n; ++i) {
    Transform& objeto = candidatos[i]->transform();
    // A collider anywhere on the own hero (its body, a hit box under it)
    // would have the head stare at its own shoulders.
    if (objeto.root() == propia) continue;
    // Nearness is measured to the object carrying the collider, while the result is its root, so
    // the head aims at the root's position.
    const float distancia = glm::distance(objeto.position(), cabeza);
    if (!mejor || distancia < mejorDistancia) {
      mejor = objeto.root();
      mejorDistancia = distancia;
    }
  }
  return mejor;
}

void PlayerHeadLook::update() {
  Transform* objetivo = BuscarObjetivo();
  currentTarget = objetivo ? objetivo->handle() : Handle<Transform>();
  glm::quat deseada = quatFromEuler(initialLocalRotation);
  if (objetivo) {
    const glm::quat mirada = rotacionHacia(objetivo->position() - transform().position());
    const Transform* padre = transform().parent();
    // The look rotation is in world space; removing the parent's rotation makes it comparable with
    // localRotation().
    deseada = padre ? glm::inverse(padre->rotation()) * mirada : mirada;
  }

  // A 0.02 s frame at speed 5 covers 0.1 of the remaining turn; the clamp keeps a long frame from
  // overshooting.
  const float t = std::clamp(world().time().deltaTime * rotationSpeed, 0.f, 1.f);
  const glm::vec3 angulos = eulerFromQuat(glm::slerp(transform().localRotation(), deseada, t));
  // The limits are signed, so an angle of 350 has to arrive as -10, or the clamp would cut it to
  // 45.
  const float pitch = std::clamp(anguloCentrado(angulos.x), minVerticalAngle, maxVerticalAngle);
  const float yaw = std::clamp(anguloCentrado(angulos.y), -maxHorizontalAngle, maxHorizontalAngle);
  transform().setLocalRotation(quatFromEuler({pitch, yaw, 0}));
}

}  // namespace savia
