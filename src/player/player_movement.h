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

  SAVIA_FIELD(Handle<UiJoystick>, joystick);
  SAVIA_FIELD(Handle<Animator>, animator);
  SAVIA_FIELD(std::string, nombreParametroCaminar) = "isWalking";
  SAVIA_FIELD(float, walkSpeed) = 5;
  SAVIA_FIELD(float, runSpeed) = 10;
  SAVIA_STATE(float, currentSpeed) = 0;
  SAVIA_FIELD(Handle<Camera>, camaraPrimaria);
  SAVIA_FIELD(Handle<Camera>, camaraSecundaria);
  SAVIA_STATE(glm::vec3, rawInputDirection){0};
  SAVIA_STATE(bool, isSprinting) = false;

  static void reflect(Reflect<PlayerMovement>& r) { r.message<&PlayerMovement::AlternarSprint>("AlternarSprint"); }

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
