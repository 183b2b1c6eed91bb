#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>

#include "platform/core/routine.h"

namespace savia {

class Component;

// One routine a component runs at most once at a time (a reload, a fade, a
// burst), and the flags that say it is under way. Starting restarts; the
// owned flags are set when a routine starts in the slot and cleared when it
// ends however it ends: finished, stopped, or cut short because the object
// was hidden or destroyed. So no flag is ever left set by a routine that died.
//
//   RoutineSlot recarga_{this, {&estaRecargando}};
//   recarga_.start(RutinaRecarga());
class RoutineSlot {
 public:
  static constexpr std::size_t kMaxFlags = 4;

  // `owner` is the component the slot is a member of.
  explicit RoutineSlot(Component* owner, std::initializer_list<bool*> ownedFlags = {});
  RoutineSlot(const RoutineSlot&) = delete;
  RoutineSlot& operator=(const RoutineSlot&) = delete;
  ~RoutineSlot();

  // Stops the routine running in the slot (if any), then starts this one.
  // False when it could not start (the object is inactive); flags stay clear.
  bool start(Routine routine);
  // Ends the running routine now; the owned flags clear.
  void stop();
  bool running() const { return id_ != 0; }

 private:
  static void ended(void* self);
  void clearFlags();

  Component* owner_;
  std::array<bool*, kMaxFlags> flags_{};
  std::size_t flagCount_ = 0;
  RoutineId id_ = 0;
  bool starting_ = false;
  bool endedWhileStarting_ = false;
};

}  // namespace savia
