#pragma once
#include <glm/glm.hpp>

#include <optional>

#include "platform/engine.h"

namespace savia {

// The throw both bomb abilities share (QuibberBomb, SkritExplode): a clone of
// `bomba` at `salida` (no rotation), made active, on a rigid body (added when
// the template has none) with gravity on, mass 1 and linear damping 2, that
// leaves along `direccion` × `fuerza` spinning at random (up to 3 rad/s on
// each axis, both as instantaneous velocity changes). `amortiguacionAngular`
// empty keeps the template's own value. Null, with the reason logged naming
// `lanzador`, when there is no bomb template or no exit point.
GameObject* lanzarExplosivo(Component& lanzador, const Template& bomba, Transform* salida, const glm::vec3& direccion,
                            float fuerza, std::optional<float> amortiguacionAngular);

}  // namespace savia
