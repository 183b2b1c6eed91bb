/*
 * Probes a sphere at the feet each frame and, on ground, holds a falling body at a small downward
 * speed. The body handle is taken on waking and again at start, which disables the component when
 * there is no body. The vertical speed and gravity calls go through that handle and tolerate a
 * missing body.
 */
#include "combat/simple_gravity.h"

#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(SimpleGravity)

void SimpleGravity::awake() { rb = handleOf(gameObject().getComponent<RigidBody>()); }

RigidBody* SimpleGravity::cuerpo() const { return rb.get(); }

void SimpleGravity::start() {
  rb = handleOf(gameObject().getComponent<RigidBody>());
  RigidBody* body = cuerpo();
  if (!body) {
    world().log().error("SimpleGravity necesita un Rigidbody en el mismo objeto: '{0}'", gameObject().name());
    setEnabled(false);
    return;
  }
  body->freezeRotation = true;
  body->useGravity = true;
}

void SimpleGravity::update() {
  Transform* pies = feetPosition.get();
  if (!pies) {
    isGrounded = false;
    // This branch runs every frame, so the flag limits the error to one line.
    if (!avisoSinPies_) {
      avisoSinPies_ = true;
      world().log().error("SimpleGravity en '{0}' no tiene feetPosition asignado: no puede comprobar el suelo",
                          gameObject().name());
    }
    return;
  }
  isGrounded = world().service<PhysicsService>().checkSphere(pies->position(), feetRadius, layerSuelo);
  if (RigidBody* body = cuerpo(); body && isGrounded) {
    glm::vec3 v = body->velocity();
    // Upward speed is left alone so a jump can leave the ground: -9 becomes -2, +5 stays +5.
    if (v.y < 0) {
      v.y = kVelocidadApoyo;
      body->setVelocity(v);
    }
  }
}

float SimpleGravity::GetVelocidadY() const {
  RigidBody* body = cuerpo();
  return body ? body->velocity().y : 0.f;
}

void SimpleGravity::SetVelocidadY(float nuevaY) {
  if (RigidBody* body = cuerpo()) {
    glm::vec3 v = body->velocity();
    v.y = nuevaY;
    body->setVelocity(v);
  }
}

void SimpleGravity::DesactivarGravedad() {
  if (RigidBody* body = cuerpo()) {
    // Without clearing the vertical speed too, the body would keep falling at its current rate.
    body->useGravity = false;
    glm::vec3 v = body->velocity();
    v.y = 0;
    body->setVelocity(v);
  }
}

void SimpleGravity::ActivarGravedad() {
  if (RigidBody* body = cuerpo()) body->useGravity = true;
}

}  // namespace savia
