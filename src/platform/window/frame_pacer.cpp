#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace savia {

float FramePacer::waitNextFrame() {
  if (target_.count() > 0) {
    deadline_ += target_;
    auto now = Clock::now();
    if (deadline_ > now)
      std::this_thread::sleep_until(deadline_);
    else
      deadline_ = now;  // running late: don't try to catch up with a burst
  }
  auto now = Clock::now();
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.f, 0.1f);
}

}  // namespace savia
