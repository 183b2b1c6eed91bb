#pragma once
#include <functional>

#include "platform/engine.h"
#include "platform/physics/rigid_body.h"

namespace savia {
struct InputActionContext;

// A jump with separate gravity multipliers for rising and falling, and its
// own ground check.
class Player : public Component {
  SAVIA_COMPONENT(Player)
 public:
  using JumpAction = std::function<void()>;
  // Raised on every take-off, for whoever wants to know (nothing in the game
  // listens yet). Shared by every Player.
  static inline Signal<> OnJumpPerformed;

  static constexpr float kVelocidadApoyo = -2;
  static constexpr float kLargoRayoSuelo = 0.1f;

  SAVIA_FIELD(float, jumpForce) = 10;
  SAVIA_FIELD(float, upwardGravityMultiplier) = 1;
  SAVIA_FIELD(float, downwardGravityMultiplier) = 2.5f;
  SAVIA_FIELD(float, defaultGravity) = 0;
  SAVIA_FIELD(Handle<Transform>, feetPosition);
  SAVIA_FIELD(float, feetRadius) = 0.3f;
  SAVIA_FIELD(LayerMask, layerSuelo);

  // Input action callback bound by the level.
  void Jump(const InputActionContext& callbackContext);
  bool IsGrounded() const { return isGrounded; }

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  Handle<RigidBody> rb;
  SAVIA_STATE(bool, isGrounded) = false;
};

}  // namespace savia
