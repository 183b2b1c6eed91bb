#pragma once
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"

namespace savia {

// Ground check and the few handles on vertical motion that jumping and
// gliding need. Gravity itself is the physics engine's; this only switches it.
class SimpleGravity : public Component {
  SAVIA_COMPONENT(SimpleGravity)
 public:
  static constexpr float kVelocidadApoyo = -2;  // presses a landed body onto the ground

  SAVIA_FIELD(LayerMask, layerSuelo);
  SAVIA_FIELD(Handle<Transform>, feetPosition);
  SAVIA_FIELD(float, feetRadius) = 0.3f;

  bool EstaEnSuelo() const { return isGrounded; }
  float GetVelocidadY() const;
  void SetVelocidadY(float nuevaY);
  void DesactivarGravedad();
  void ActivarGravedad();

  void awake() override;
  void start() override;
  void update() override;

 private:
  // Also taken on wake-up, so controllers that call in before this
  // component's first frame already reach the body.
  RigidBody* cuerpo() const;

  Handle<RigidBody> rb;
  SAVIA_STATE(bool, isGrounded) = false;  // worked out again every frame
  bool avisoSinPies_ = false;
};

}  // namespace savia
