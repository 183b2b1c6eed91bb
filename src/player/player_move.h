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
  SAVIA_FIELD(float, normalSpeed) = 5;
  SAVIA_FIELD(float, sprintSpeed) = 10;
  SAVIA_STATE(float, currentSpeed) = 0;
  SAVIA_FIELD(float, upForce) = 250;
  SAVIA_STATE(glm::vec2, moveInput){0};
  SAVIA_STATE(bool, isSprinting) = false;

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
