#pragma once

namespace savia {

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
