/*
 * Carries out a component's requests through its object's world: routines start there with this
 * component as owner, and delayed calls are scheduled by operation name. transform(), world() and
 * the invoke family need a component already attached to an object, while setEnabled() and the
 * routine calls also accept a detached one.
 */
#include "platform/core/component.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  // Setting the same value again returns here, so the world hears only of real changes.
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) object_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !object_->gone_;
}

RoutineId Component::startRoutine(Routine routine) { return startRoutine(std::move(routine), nullptr, nullptr); }

// A refused start returns 0 without calling `onEnd`, so a caller must not count on it for cleanup
// then.
RoutineId Component::startRoutine(Routine routine, void (*onEnd)(void*), void* context) {
  if (!object_) return 0;  // not attached to any object yet: no world to run in
  if (!object_->activeInHierarchy()) {
    // Like the usual engine rule: an inactive object cannot run routines.
    world().log().warning("No se puede iniciar una rutina en el objeto inactivo \"{0}\"", object_->name());
    return 0;
  }
  return world().routines().start(std::move(routine), this, onEnd, context);
}

void Component::ensureStarted() {
  if (started_) return;
  // Set before the call, so a start() that reaches ensureStarted() again returns at once instead
  // of recursing.
  started_ = true;
  start();
}

void Component::stopRoutine(RoutineId id) {
  if (object_) world().routines().stop(id);
}
void Component::stopAllRoutines() {
  if (object_) world().routines().stopAll(this);
}

void Component::invoke(std::string_view operation, float delaySeconds) {
  world().scheduleInvoke(*this, operation, delaySeconds, 0);
}
void Component::invokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds) {
  world().scheduleInvoke(*this, operation, delaySeconds, periodSeconds);
}
void Component::cancelInvoke(std::string_view operation) { world().cancelInvoke(*this, operation); }
void Component::cancelInvoke() { world().cancelInvoke(*this, ""); }
bool Component::isInvoking(std::string_view operation) const { return world().isInvoking(*this, operation); }

}  // namespace savia
