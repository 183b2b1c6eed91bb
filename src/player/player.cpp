/*
 * Gives a physics body a jump with its own rise and fall weight. The frame update refreshes the
 * ground flag, the jump callback needs that flag before it sets the take-off speed, and the fixed
 * step then adjusts the vertical speed. Without the RigidBody that start() looks up, the other
 * steps do nothing.
 */
#include "player/player.h"

#include "platform/input/actions.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Player)
SAVIA_ACTION_CALLBACK(Player, Jump)

void Player::start() {
  rb = handleOf(gameObject().getComponent<RigidBody>());
  if (!rb) {
    world().log().error("El script Player necesita un componente Rigidbody en el mismo objeto: '{0}'", gameObject().name());
    return;
  }
  rb->freezeRotation = true;
  defaultGravity = world().service<PhysicsService>().gravity().y;
}

void Player::update() {
  if (!rb) return;
  PhysicsService& fisica = world().service<PhysicsService>();
  if (Transform* pies = feetPosition.get())
    isGrounded = fisica.checkSphere(pies->position(), feetRadius, layerSuelo);
  else {
    // With no feet object, a 0.1 ray down from the object's own origin decides, so that origin has
    // to sit near the ground.
    RaycastHit golpe;
    isGrounded = fisica.raycast(transform().position(), glm::vec3(0, -1, 0), golpe, kLargoRayoSuelo, layerSuelo);
  }
}

void Player::fixedUpdate() {
  RigidBody* body = rb.get();
  if (!body) return;
  glm::vec3 v = body->velocity();
  // With the world's gravity acting too, the body falls with multiplier
  // times that gravity.
  const float multiplicador = v.y < 0 ? downwardGravityMultiplier : v.y > 0 ? upwardGravityMultiplier : 1.f;
  // With gravity -10, multiplier 2.5 and a 0.02 step this adds -10 * 1.5 * 0.02 = -0.3.
  v += glm::vec3(0, 1, 0) * defaultGravity * (multiplicador - 1) * world().time().fixedDeltaTime;
  // Stops fall speed building up while standing. Testing v.y < 0 spares a take-off whose ground
  // flag is still true.
  if (isGrounded && v.y < 0) v.y = kVelocidadApoyo;
  body->setVelocity(v);
}

void Player::Jump(const InputActionContext& callbackContext) {
  if (!callbackContext.performed() || !isGrounded || !rb) return;
  glm::vec3 v = rb->velocity();
  v.y = jumpForce;
  rb->setVelocity(v);
  if (!OnJumpPerformed.empty()) OnJumpPerformed.emit();
  world().log().info("Salto: Fuerza inicial aplicada: {0}. Velocidad de subida controlada por Upward Multiplier: {1}",
                     jumpForce, upwardGravityMultiplier);
}

}  // namespace savia
