#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/physics/rigid_body.h"

namespace savia {
struct InputActionContext;

// Walking from an input action's two-component value, relative to the
// object's own facing, with sprint and an impulse jump. Unlike
// PlayerMovement, the stick's displacement scales the speed.
class PlayerMove : public Component {
  SAVIA_COMPONENT(PlayerMove)
 public:
  float normalSpeed = 5;
  float sprintSpeed = 10;
  float currentSpeed = 0;
  float upForce = 250;
  glm::vec2 moveInput{0};
  bool isSprinting = false;

  static void reflect(Reflect<PlayerMove>& r) {
    r.field("normalSpeed", &PlayerMove::normalSpeed)
        .field("sprintSpeed", &PlayerMove::sprintSpeed)
        .field("currentSpeed", &PlayerMove::currentSpeed)
        .field("upForce", &PlayerMove::upForce)
        .field("moveInput", &PlayerMove::moveInput)
        .field("isSprinting", &PlayerMove::isSprinting);
  }

  // Input action callbacks bound by the level.
  void OnMove(const InputActionContext& context);
  void OnSprint(const InputActionContext& context);
  void Jump(const InputActionContext& context);

  bool IsMoving() const;
  void MovePlayer();

  void start() override;
  void fixedUpdate() override { MovePlayer(); }

 private:
  Handle<RigidBody> rb;
};

}  // namespace savia
