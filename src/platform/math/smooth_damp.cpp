/*
 * Eases a number, an angle or a point towards a goal with a damped spring, one step per call. The
 * caller's velocity is the only state carried between steps. The scalar and vector versions follow
 * the same steps, and the angle version moves its goal to within half a turn and then uses the
 * scalar one.
 */
#include "platform/math/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace savia {

namespace {

// Keeps omega finite: a smoothTime of 0 would divide by zero.
constexpr float kTiempoMinimo = 0.0001f;

// exp(-x), by the polynomial that keeps the spring critically damped for the
// frame times games run at.
float decaimiento(float x) { return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x); }

bool pasoValido(float deltaTime) { return deltaTime > 0 && std::isfinite(deltaTime); }

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (!pasoValido(deltaTime)) return current;
  smoothTime = std::max(kTiempoMinimo, smoothTime);
  const float omega = 2.f / smoothTime;
  // With smoothTime 0.5 and a step of 0.1, omega is 4 and e is 1 / 1.4918, about 0.67.
  const float e = decaimiento(omega * deltaTime);

  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits the gap the spring sees: maxSpeed 2 and smoothTime 0.5 allow 1 unit at most.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;

  // Never past the goal: land on it and carry no speed beyond it.
  if ((goal - current > 0) == (out > goal)) {
    out = goal;
    velocity = 0;
  }
  return out;
}

float deltaAngle(float current, float target) {
  // From 350 to 10, fmod gives -340 and adding 360 gives 20; from 10 to 350 it gives 340, which
  // becomes -20.
  float d = std::fmod(target - current, 360.f);
  if (d < 0) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return d;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  // The result is not wrapped: from 350 towards 10 the goal is 370.
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
  if (!pasoValido(deltaTime)) return current;
  smoothTime = std::max(kTiempoMinimo, smoothTime);
  const float omega = 2.f / smoothTime;
  const float e = decaimiento(omega * deltaTime);

  const glm::vec3 goal = target;
  glm::vec3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float len2 = glm::dot(change, change);
  // Shortens the whole vector, so its direction is kept.
  if (len2 > maxChange * maxChange) change *= maxChange / std::sqrt(len2);
  const glm::vec3 moved = current - change;

  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  glm::vec3 out = moved + (change + temp) * e;

  // Positive when out lies beyond the goal as seen from current.
  if (glm::dot(goal - current, out - goal) > 0) {
    out = goal;
    velocity = glm::vec3(0);
  }
  return out;
}

}  // namespace savia
