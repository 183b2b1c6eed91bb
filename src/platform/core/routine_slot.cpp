#include "platform/core/routine_slot.h"

#include <cassert>

#include "platform/core/component.h"

namespace savia {

RoutineSlot::RoutineSlot(Component* owner, std::initializer_list<bool*> ownedFlags) : owner_(owner) {
  assert(ownedFlags.size() <= kMaxFlags && "a routine slot owns at most kMaxFlags flags");
  for (bool* f : ownedFlags)
    if (flagCount_ < kMaxFlags) flags_[flagCount_++] = f;
}

RoutineSlot::~RoutineSlot() { stop(); }

bool RoutineSlot::start(Routine routine) {
  stop();
  for (std::size_t i = 0; i < flagCount_; ++i) *flags_[i] = true;
  starting_ = true;
  endedWhileStarting_ = false;
  const RoutineId id = owner_->startRoutine(std::move(routine), &RoutineSlot::ended, this);
  starting_ = false;
  if (id == 0) {
    clearFlags();  // never started: nothing holds the flags
    return false;
  }
  // A routine with no wait has already ended, and cleared the flags.
  id_ = endedWhileStarting_ ? 0 : id;
  return true;
}

void RoutineSlot::stop() {
  if (id_ == 0) return;
  owner_->stopRoutine(id_);  // ends it, which clears the flags
  id_ = 0;
}

void RoutineSlot::ended(void* self) {
  auto& slot = *static_cast<RoutineSlot*>(self);
  slot.id_ = 0;
  if (slot.starting_) slot.endedWhileStarting_ = true;
  slot.clearFlags();
}

void RoutineSlot::clearFlags() {
  for (std::size_t i = 0; i < flagCount_; ++i) *flags_[i] = false;
}

}  // namespace savia
