/*
 * Drives coroutines from start to end through one RoutineEntry each. start() takes over the
 * coroutine frame and runs it to its first wait, where WaitAwaiter::await_suspend() records on the
 * entry what it waits for. resume() then tests each entry with due() and continues it with run().
 * finish() destroys the frame but leaves the entry in the list with a null root, and resume()
 * erases such entries after its loop.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace savia {

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  RoutineEntry* e = h.promise().entry;
  if (!e) return;
  e->kind = kind;
  // due() compares this with the current frame, so even seconds(0) waits at least until the next
  // frame.
  e->suspendedFrame = e->scheduler->frame();
  // The deadline is absolute: seconds(1.5) awaited at time 10 stores 11.5.
  e->until = kind == WaitKind::Scaled || kind == WaitKind::Unscaled ? e->scheduler->now(kind) + amount : 0;
  e->predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
  // The frames are destroyed without finish(), so onEnd is not called at shutdown. Child routines
  // held in a parent's frame go with it.
  for (auto& e : entries_)
    if (e->root) e->root.destroy();
}

RoutineId RoutineScheduler::start(Routine routine, const void* owner) { return start(std::move(routine), owner, nullptr, nullptr); }

RoutineId RoutineScheduler::start(Routine routine, const void* owner, void (*onEnd)(void*), void* context) {
  auto handle = routine.release();
  if (!handle) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++nextId_;
  entry->scheduler = this;
  entry->owner = owner;
  entry->root = handle;
  entry->leaf = handle;
  entry->onEnd = onEnd;
  entry->onEndContext = context;
  handle.promise().entry = entry.get();
  // The entry lives on the heap, so this reference stays valid if the routine starts others and
  // entries_ reallocates.
  RoutineEntry& e = *entry;
  entries_.push_back(std::move(entry));
  run(e);  // up to its first wait
  return e.id;
}

void RoutineScheduler::run(RoutineEntry& e) {
  RoutineEntry* outer = running_;
  running_ = &e;
  e.kind = WaitKind::None;
  e.resuming = true;
  // Resumes the innermost routine; when a child ends, control passes on to its parent within this
  // same call.
  e.leaf.resume();
  e.resuming = false;
  running_ = outer;
  if (e.failure) {
    try {
      std::rethrow_exception(e.failure);
    } catch (const std::exception& ex) {
      log_.error("Una rutina terminó con una excepción: {0}", ex.what());
    } catch (...) {
      log_.error("Una rutina terminó con una excepción desconocida");
    }
    e.failure = nullptr;
    e.finished = true;
  }
  // A routine stopped while its code was running is only marked cancelled, so its frame is
  // destroyed here, now that it is suspended.
  if (e.finished || e.cancelled) finish(e);
}

void RoutineScheduler::finish(RoutineEntry& e) {
  // Clearing onEnd before the call makes it fire once, even though finish() runs twice for a
  // routine stopped while running.
  if (auto onEnd = std::exchange(e.onEnd, nullptr)) onEnd(e.onEndContext);
  // Stopped while its code runs (from inside itself, or from a routine or
  // hook it started): its frame is destroyed once it suspends.
  if (e.resuming) {
    e.cancelled = true;
    return;
  }
  if (e.root) e.root.destroy();
  e.root = {};
  e.leaf = {};
  e.finished = true;
  e.predicate = nullptr;
  dirty_ = true;
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id && e->root) finish(*e);
}

void RoutineScheduler::stopAll(const void* owner) {
  for (auto& e : entries_)
    if (e->owner == owner && e->root) finish(*e);
}

// A cancelled routine counts as not running even while its code is still on the stack.
bool RoutineScheduler::running(RoutineId id) const {
  for (auto& e : entries_)
    if (e->id == id) return e->root && !e->cancelled;
  return false;
}

int RoutineScheduler::count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](auto& e) { return e->root && !e->cancelled; }));
}

bool RoutineScheduler::due(const RoutineEntry& e) const {
  if (!e.root || e.cancelled || e.suspendedFrame >= frame()) return false;
  switch (e.kind) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::Scaled: return time_.time >= e.until - kTimeEpsilon;
    case WaitKind::Unscaled: return time_.unscaledTime >= e.until - kTimeEpsilon;
    case WaitKind::Until: return !e.predicate || e.predicate();
  }
  return false;
}

void RoutineScheduler::resume() {
  // Routines started during this pass already ran to their first wait.
  const std::size_t n = entries_.size();
  // Indexing stays valid when a resumed routine starts another and entries_ grows.
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *entries_[i];
    if (due(e)) run(e);
  }
  if (dirty_) {
    std::erase_if(entries_, [](auto& e) { return !e->root; });
    dirty_ = false;
  }
}

}  // namespace savia
