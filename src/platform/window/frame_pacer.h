#pragma once
#include <chrono>

namespace savia {

// Real-clock frame timing with a software cap: many drivers refuse vertical
// sync, so the cap always applies on top of it.
class FramePacer {
 public:
  explicit FramePacer(int targetFps = 60) { setTarget(targetFps); }
  void setTarget(int fps) {
    fps_ = fps > 0 ? fps : 0;
    target_ = fps > 0 ? std::chrono::nanoseconds(1'000'000'000LL / fps) : std::chrono::nanoseconds(0);
  }
  int target() const { return fps_; }  // 0: uncapped
  // Sleeps until the frame's slot is over; returns the seconds since the
  // previous call, clamped so a stall never explodes the simulation.
  float waitNextFrame();

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::nanoseconds target_{0};
  int fps_ = 0;
  Clock::time_point last_ = Clock::now();
  Clock::time_point deadline_ = Clock::now();
};

}  // namespace savia
