#pragma once
// Critically damped smoothing towards a moving goal: the value eases in
// without overshooting, and the caller keeps the velocity between frames.
// The cameras (field of view, pivots, follow) all ease this same way.
#include <glm/glm.hpp>

#include <limits>

namespace savia {

constexpr float kSinLimiteDeVelocidad = std::numeric_limits<float>::infinity();

// `smoothTime` is roughly the time to reach the goal (floored at 0.0001 s);
// `maxSpeed` caps the speed of the change. A frame time that is not above 0
// (a paused game) leaves the value and the velocity as they are.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kSinLimiteDeVelocidad);

// Angles in degrees: eases along the shorter way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = kSinLimiteDeVelocidad);

// Points: `maxSpeed` caps the length of the velocity.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = kSinLimiteDeVelocidad);

// The signed shortest difference from `current` to `target`, in (-180, 180].
float deltaAngle(float current, float target);

}  // namespace savia
