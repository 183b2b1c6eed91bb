/*
 * Moves a body across the ground from an on-screen stick, with directions taken from a camera. The
 * frame update reads the stick and leaves a flat world direction and a speed; the fixed step
 * combines them into the body's velocity. start() has to find the RigidBody, and otherwise
 * disables the component.
 */
#include "player/player_movement.h"

#include <cmath>

#include "combat/normalizar.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace savia {

SAVIA_REGISTER(PlayerMovement)

namespace {

// Clearing y before normalising keeps a tilted camera from slowing the walk: forward (0, -0.8,
// 0.6) becomes (0, 0, 1).
glm::vec3 aplanado(glm::vec3 eje) {
  eje.y = 0;
  return normalizarOCero(eje);
}

bool usable(const Handle<Camera>& camara) { return camara && camara->isActiveAndEnabled(); }

}  // namespace

bool PlayerMovement::EstáCorriendo() const {
  // Compares the squared length, so 0.01 means a length of 0.1. The sprint flag alone is not
  // running.
  return isSprinting && glm::dot(rawInputDirection, rawInputDirection) > 0.01f;
}

void PlayerMovement::start() {
  rb = handleOf(gameObject().getComponent<RigidBody>());
  // The own object first, then its children.
  if (!animator) animator = handleOf(gameObject().getComponentInChildren<Animator>());
  if (!rb) {
    world().log().error("Este script necesita un Rigidbody en: {0}", gameObject().name());
    setEnabled(false);
    return;
  }
  rb->freezeRotation = true;
  currentSpeed = walkSpeed;
  world().service<UiService>().setCursor(CursorLockMode::None, true);
}

Camera* PlayerMovement::camaraDeReferencia() const {
  // A camera that is switched off is passed over, so toggling the two assigned cameras also
  // switches the walking reference.
  if (usable(camaraPrimaria)) return camaraPrimaria.get();
  if (usable(camaraSecundaria)) return camaraSecundaria.get();
  return Camera::main(world());
}

void PlayerMovement::update() {
  UiJoystick* stick = joystick.get();
  if (!stick) return;

  const float h = stick->horizontal();
  const float v = stick->vertical();
  const float m = std::sqrt(h * h + v * v);
  const bool empujado = m > kZonaMuerta;
  // Any push past the dead zone is full speed: the stick only picks the way.
  glm::vec2 entrada(0);
  // A push of (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8), length 1.
  if (empujado) entrada = normalizarOCero(glm::vec2(h, v));

  if (Animator* anim = animator.get()) anim->setBool(nombreParametroCaminar, empujado);
  currentSpeed = isSprinting ? runSpeed : walkSpeed;
  // Cleared before the early returns below, so releasing the stick or having no camera stops the
  // hero instead of keeping the last direction.
  rawInputDirection = glm::vec3(0);
  if (!empujado) return;

  Camera* camara = camaraDeReferencia();
  if (!camara) return;
  const glm::vec3 adelante = aplanado(camara->transform().forward());
  const glm::vec3 derecha = aplanado(camara->transform().right());
  rawInputDirection = adelante * entrada.y + derecha * entrada.x;
}

void PlayerMovement::fixedUpdate() {
  RigidBody* body = rb.get();
  if (!body) return;
  const glm::vec3 actual = body->velocity();
  body->setVelocity({rawInputDirection.x * currentSpeed, actual.y, rawInputDirection.z * currentSpeed});
}

}  // namespace savia
