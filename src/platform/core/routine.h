#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning
// `Routine` that awaits `seconds(s)`, `realSeconds(s)`, `nextFrame()`,
// `until(predicate)` or another routine. Routines are started through a
// component, which owns them; see docs/lifecycle.md for when they resume.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/block_pool.h"

namespace savia {

using RoutineId = std::uint64_t;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Unscaled, Until };

// Scheduler bookkeeping for one started routine (root and nested children).
struct RoutineEntry {
  SAVIA_POOLED_ALLOCATION
  RoutineId id = 0;
  RoutineScheduler* scheduler = nullptr;
  const void* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the innermost routine currently waiting
  WaitKind kind = WaitKind::None;
  double until = 0;
  long suspendedFrame = 0;
  std::function<bool()> predicate;
  bool finished = false;
  bool cancelled = false;
  bool resuming = false;  // its code is on the stack right now (maybe under other routines)
  std::exception_ptr failure;
  // Told once when the routine ends, however it ends (finished, stopped, its
  // object hidden or destroyed); never at world shutdown.
  void (*onEnd)(void* context) = nullptr;
  void* onEndContext = nullptr;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    SAVIA_POOLED_ALLOCATION
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        // A failed child ends the whole routine: its parent must not go on
        // as if it had finished normally.
        if (p.continuation && !(p.entry && p.entry->failure)) {
          if (p.entry) p.entry->leaf = p.continuation;
          return p.continuation;
        }
        if (p.entry) p.entry->finished = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      if (entry) entry->failure = std::current_exception();
    }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child: the parent resumes when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->leaf = handle_;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }
  std::coroutine_handle<promise_type> handle_;
};

// Awaitables ------------------------------------------------------------------
struct WaitAwaiter {
  WaitKind kind;
  double amount;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Scaled game seconds (stop while the time scale is 0).
inline WaitAwaiter seconds(double s) { return {WaitKind::Scaled, s, {}}; }
// Unscaled (real frame clock) seconds: keep running at time scale 0.
inline WaitAwaiter realSeconds(double s) { return {WaitKind::Unscaled, s, {}}; }
inline WaitAwaiter nextFrame() { return {WaitKind::Frame, 0, {}}; }
// Checked once per frame, from the next frame on.
inline WaitAwaiter until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

}  // namespace savia
