/*
 * Works out an on-screen stick's value from a pointer drag, bound keys, a mouse button or a value
 * set by code, and places the knob to match. Drag calls update the value at once, while refresh()
 * settles it again from whichever source applies: a drag first, then the bindings, then the set
 * value.
 */
#include "platform/ui/ui_joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_service.h"

namespace savia {

SAVIA_REGISTER(UiJoystick)

void UiJoystick::awake() { world().service<UiService>().track(*this); }

void UiJoystick::onDisable() {
  // A stick that disappears mid-drag lets go rather than keep its push.
  endDrag();
  value_ = setValue_;
  moveHandle();
}

glm::vec2 UiJoystick::shape(glm::vec2 v) const {
  // The blocked axis is cleared before the length is measured, so it cannot help a push past the
  // dead zone. With a dead zone of 0.2, a horizontal stick pushed to (0.1, 0.9) reads zero.
  if (axisOptions == UiAxisOptions::Horizontal) v.y = 0;
  if (axisOptions == UiAxisOptions::Vertical) v.x = 0;
  const float m = glm::length(v);
  if (!(m > deadZone) || m <= 0) return glm::vec2(0);
  return m > 1 ? v / m : v;
}

void UiJoystick::setValue(glm::vec2 v) {
  setValue_ = glm::clamp(v, glm::vec2(-1), glm::vec2(1));
  if (!dragging_) {
    value_ = setValue_;
    moveHandle();
  }
}

void UiJoystick::beginDrag(const glm::vec2& p) {
  dragging_ = true;
  drag(p);
}

void UiJoystick::drag(const glm::vec2& p) {
  // onDisable() may have ended the drag while the pointer is still down; later moves are then
  // ignored.
  if (!dragging_) return;
  const glm::vec2 offset = p - uiScreenPivot(gameObject());
  const glm::vec2 scale = glm::abs(uiScreenScale(gameObject()));
  // Travel in screen pixels: a handleRange of 50 at scale 2 is 100, so an offset of 60 reads 0.6.
  const glm::vec2 range = handleRange * scale;
  glm::vec2 v;
  if (range.x > 1e-6f && range.y > 1e-6f) v = offset / range;
  else v = glm::length(offset) > 0 ? glm::normalize(offset) : glm::vec2(0);  // no travel: any push is full
  dragValue_ = shape(v);
  value_ = dragValue_;
  moveHandle();
}

void UiJoystick::endDrag() {
  dragging_ = false;
  dragValue_ = glm::vec2(0);
}

void UiJoystick::refresh(const Input& input, bool cursorLocked) {
  if (dragging_) {
    value_ = dragValue_;
  } else {
    auto held = [&](const KeyCode& k) { return k.name != "None" && input.getKey(k.name); };
    glm::vec2 keys((held(keyRight) ? 1.f : 0.f) - (held(keyLeft) ? 1.f : 0.f), (held(keyUp) ? 1.f : 0.f) - (held(keyDown) ? 1.f : 0.f));
    glm::vec2 bound = shape(keys);
    if (cursorLocked && mouseButton >= 0 && input.getMouseButton(mouseButton)) {
      const glm::vec2 m = glm::clamp(mouseButtonValue, glm::vec2(-1), glm::vec2(1));
      // Only a strictly longer mouse value replaces the keys; on a tie the keys stay.
      if (glm::dot(m, m) > glm::dot(bound, bound)) bound = m;
    }
    value_ = bound != glm::vec2(0) ? bound : setValue_;
  }
  moveHandle();
}

void UiJoystick::moveHandle() {
  // The position is in the canvas's own units, so the screen scale used in drag() does not belong
  // here.
  if (UiRect* h = handleRect.get()) h->anchoredPosition = value_ * handleRange;
}

}  // namespace savia
