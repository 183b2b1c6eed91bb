#pragma once
// The glide of a plant hero: gravity off and the glide visual shown while it
// lasts, and the animation told.
#include <string_view>

#include "combat/simple_gravity.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// The animation bool that says the hero glides.
inline constexpr std::string_view kAnimPlaneando = "isPlaneando";

// Starts (true) or ends the glide's effects: gravity off while gliding, the
// kAnimPlaneando bool and `objetoPlaneo` shown to match. Each part may be missing.
void aplicarPlaneo(bool planeando, SimpleGravity* gravedad, Animator* animator, GameObject* objetoPlaneo);

}  // namespace savia
