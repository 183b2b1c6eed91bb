#pragma once

namespace savia {

// Slack for "is this time due" tests: game time sums float frame times, so a
// 1.5 s wait at 0.02 s frames would otherwise end one frame late.
inline constexpr double kTimeEpsilon = 1e-5;

// Game time runs scaled by `timeScale`; unscaled time follows the frame clock
// regardless of it; real time counts from start-up.
struct Time {
  static constexpr float kFixedStep = 0.02f;

  double time = 0;               // scaled seconds since start
  float deltaTime = 0;           // scaled duration of the current frame
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = kFixedStep;
  double realtimeSinceStartup = 0;
  long frameCount = 0;
  bool inFixedStep = false;      // true while physics-step callbacks run
};

}  // namespace savia
