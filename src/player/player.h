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

  float jumpForce = 10;
  float upwardGravityMultiplier = 1;
  float downwardGravityMultiplier = 2.5f;
  float defaultGravity = 0;
  Handle<Transform> feetPosition;
  float feetRadius = 0.3f;
  LayerMask layerSuelo;

  static void reflect(Reflect<Player>& r) {
    r.field("jumpForce", &Player::jumpForce)
        .field("upwardGravityMultiplier", &Player::upwardGravityMultiplier)
        .field("downwardGravityMultiplier", &Player::downwardGravityMultiplier)
        .field("defaultGravity", &Player::defaultGravity)
        .field("feetPosition", &Player::feetPosition)
        .field("feetRadius", &Player::feetRadius)
        .field("layerSuelo", &Player::layerSuelo)
        .field("isGrounded", &Player::isGrounded);
  }

  // Input action callback bound by the level.
  void Jump(const InputActionContext& callbackContext);
  bool IsGrounded() const { return isGrounded; }

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  Handle<RigidBody> rb;
  bool isGrounded = false;
};

}  // namespace savia
