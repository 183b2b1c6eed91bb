#pragma once
#include <glm/glm.hpp>

#include <string>

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace savia {

// Walks the player's hero from an on-screen stick, relative to the active
// camera. Only the horizontal velocity is its business; the vertical one is
// left to gravity and SimpleGravity. The hero shooter owns its enabled flag.
class PlayerMovement : public Component {
  SAVIA_COMPONENT(PlayerMovement)
 public:
  static constexpr float kZonaMuerta = 0.1f;

  Handle<UiJoystick> joystick;
  Handle<Animator> animator;
  std::string nombreParametroCaminar = "isWalking";
  float walkSpeed = 5;
  float runSpeed = 10;
  float currentSpeed = 0;
  Handle<Camera> camaraPrimaria;
  Handle<Camera> camaraSecundaria;
  glm::vec3 rawInputDirection{0};
  bool isSprinting = false;

  static void reflect(Reflect<PlayerMovement>& r) {
    r.field("joystick", &PlayerMovement::joystick)
        .field("animator", &PlayerMovement::animator)
        .field("nombreParametroCaminar", &PlayerMovement::nombreParametroCaminar)
        .field("walkSpeed", &PlayerMovement::walkSpeed)
        .field("runSpeed", &PlayerMovement::runSpeed)
        .field("currentSpeed", &PlayerMovement::currentSpeed)
        .field("camaraPrimaria", &PlayerMovement::camaraPrimaria)
        .field("camaraSecundaria", &PlayerMovement::camaraSecundaria)
        .field("rawInputDirection", &PlayerMovement::rawInputDirection)
        .field("isSprinting", &PlayerMovement::isSprinting)
        .message<&PlayerMovement::AlternarSprint>("AlternarSprint");
  }

  // Bound by the level to the sprint button: one press runs, the next walks.
  void AlternarSprint() { isSprinting = !isSprinting; }
  bool EstáCorriendo() const;

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  Camera* camaraDeReferencia() const;

  Handle<RigidBody> rb;
};

}  // namespace savia
