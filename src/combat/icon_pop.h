#pragma once
#include <glm/glm.hpp>

#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The short "pop" of an interface icon (the heart on a hit, ability icons on
// use and when ready): it grows to kEscala times its base scale over
// kDuracionFase seconds of game time and shrinks back over as long, each
// frame adding the frame time and blending at the clamped fraction.
//
// One pop at a time per icon owner: a new pop first ends the running one at
// its base scale, so quick repeats never ratchet the icon up, and however a
// pop ends (finished, stopped, its object hidden or destroyed) the icon is
// left exactly at its base.
//
//   IconPop pop_{this};
//   pop_.pop(icono->transform(), escalaGuardada);
class IconPop {
 public:
  static constexpr float kEscala = 1.1f;
  static constexpr float kDuracionFase = 0.08f;

  // `owner` is the component this helper is a member of; it runs the pop.
  explicit IconPop(Component* owner) : slot_(owner) {}

  // Ends a running pop, then pops `icono` around `base`. Nothing happens
  // (the icon stays at `base`) when the owner's object is inactive.
  void pop(Transform& icono, const glm::vec3& base);
  // Ends a running pop, then pops around the scale the icon has then.
  void pop(Transform& icono);
  // Ends the running pop now, the icon back at its base.
  void stop() { slot_.stop(); }
  bool running() const { return slot_.running(); }

 private:
  static Routine Pop(Handle<Transform> icono, glm::vec3 base, World& world);

  RoutineSlot slot_;
};

}  // namespace savia
