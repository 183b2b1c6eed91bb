#pragma once
#include <memory>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace savia {

class Log;

// Runs started routines. A routine runs at once up to its first wait; after
// that it resumes in `resume()` (once per frame, after update()) when its
// wait is over, in the order the routines were started.
class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId start(Routine routine, const void* owner);
  // As start(), and `onEnd(context)` is called once when the routine ends in
  // any way but world shutdown (it may already have ended when this returns).
  RoutineId start(Routine routine, const void* owner, void (*onEnd)(void*), void* context);
  void stop(RoutineId id);
  void stopAll(const void* owner);
  bool running(RoutineId id) const;
  int count() const;
  void resume();

  double now(WaitKind kind) const { return kind == WaitKind::Unscaled ? time_.unscaledTime : time_.time; }
  long frame() const { return time_.frameCount; }

 private:
  void run(RoutineEntry& e);
  void finish(RoutineEntry& e);
  bool due(const RoutineEntry& e) const;

  const Time& time_;
  Log& log_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  RoutineEntry* running_ = nullptr;
  RoutineId nextId_ = 0;
  bool dirty_ = false;
};

}  // namespace savia
