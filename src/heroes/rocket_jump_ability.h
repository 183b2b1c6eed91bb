#pragma once
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/color.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui.h"

namespace savia {

// A hero ability on an on-screen button: launches the hero straight up, shows
// the thruster for a moment, makes the fall heavier until landing, and then
// waits a cooldown shown by an icon that blends from the cooldown colour to
// white and flashes when ready. Acts on the hero's own rigid body.
class RocketJumpAbility : public Component {
  SAVIA_COMPONENT(RocketJumpAbility)
 public:
  static constexpr Color kAmarillo{1, 0.9215686f, 0.01568628f, 1};
  static constexpr float kDuracionDestello = 0.15f;
  // The landing ray starts this far above the hero's position (a resting
  // hero stands exactly on the ground's top face, where a ray would start
  // inside the surface and miss it) and reaches this far down.
  static constexpr float kAlturaRayoSuelo = 0.1f;
  static constexpr float kLargoRayoSuelo = 0.3f;
  static constexpr float kVelocidadAterrizaje = 0.1f;

  SAVIA_FIELD(Handle<UiButton>, botonRocketJump);
  SAVIA_FIELD(Handle<Animator>, jugadorAnimator);
  SAVIA_FIELD(std::string, animacionTriggerName) = "RocketJump";
  SAVIA_FIELD(Handle<GameObject>, objetoPropulsor);
  SAVIA_FIELD(float, duracionPropulsor) = 0.5f;
  SAVIA_FIELD(float, velocidadSubida) = 15;
  SAVIA_FIELD(float, factorGravedadCaida) = 2.5f;
  SAVIA_FIELD(float, tiempoCooldown) = 5;
  SAVIA_FIELD(Handle<UiImage>, iconoHabilidad);
  SAVIA_FIELD(Color, colorCooldownStart) = Color::red();
  SAVIA_FIELD(Color, colorReadyFlash) = kAmarillo;

  static void reflect(Reflect<RocketJumpAbility>& r) {
    r.message<&RocketJumpAbility::IntentarSaltoCohete>("IntentarSaltoCohete");
  }

  // Launches unless the hero is still in the air from the last launch or the
  // cooldown runs; true when it launched.
  bool IntentarSaltoCohete();

  // Read-only views for the HUD, bots and tests.
  bool EstaEnElAire() const { return estaEnElAire; }
  bool EstaEnCooldown() const { return estaEnCooldown; }
  float GravedadBase() const { return gravedadBase; }

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void Lanzar();
  bool HaySueloDebajo();
  Routine RutinaPropulsor();
  Routine RutinaDestello();

  Handle<RigidBody> rb;
  SAVIA_STATE(bool, estaEnElAire) = false;
  SAVIA_STATE(bool, estaEnCooldown) = false;
  SAVIA_STATE(float, tiempoListoParaUsar) = 0;
  SAVIA_STATE(float, gravedadBase) = 0;

  RoutineSlot propulsor_{this};
  RoutineSlot destello_{this};
};

}  // namespace savia
