/*
 * Drives a body's horizontal velocity from stored input. The callbacks record the stick value and
 * the sprint state, and each fixed step turns them into a velocity along the object's facing. The
 * jump is a separate impulse, which survives because the step preserves vertical speed.
 */
#include "player/player_move.h"

#include "platform/input/actions.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(PlayerMove)
SAVIA_ACTION_CALLBACK(PlayerMove, OnMove)
SAVIA_ACTION_CALLBACK(PlayerMove, OnSprint)
SAVIA_ACTION_CALLBACK(PlayerMove, Jump)

void PlayerMove::start() {
  rb = handleOf(gameObject().getComponent<RigidBody>());
  if (!rb) world().log().error("PlayerMove necesita un componente Rigidbody en el mismo objeto: '{0}'", gameObject().name());
  currentSpeed = normalSpeed;
}

void PlayerMove::OnMove(const InputActionContext& context) { moveInput = context.readValue(); }

// Sprint is held, not toggled: it lasts from the started phase to the canceled one.
void PlayerMove::OnSprint(const InputActionContext& context) {
  if (context.started())
    isSprinting = true;
  else if (context.canceled())
    isSprinting = false;
}

void PlayerMove::Jump(const InputActionContext& context) {
  // No ground test on purpose: every press pushes, in the air too.
  if (!context.started()) return;
  // An impulse changes speed by force over mass: 250 on a mass of 50 adds 5.
  if (RigidBody* body = rb.get()) body->addForce(glm::vec3(0, 1, 0) * upForce, ForceMode::Impulse);
}

bool PlayerMove::IsMoving() const { return glm::length(moveInput) > 0.1f; }

void PlayerMove::MovePlayer() {
  const float speed = isSprinting && IsMoving() ? sprintSpeed : normalSpeed;
  currentSpeed = speed;
  // A half push forward, (0, 0.5) at speed 5, gives 2.5 along the facing.
  const glm::vec3 girado = transform().rotation() * glm::vec3(moveInput.x * speed, 0, moveInput.y * speed);
  if (RigidBody* body = rb.get()) body->setVelocity({girado.x, body->velocity().y, girado.z});
}

}  // namespace savia
