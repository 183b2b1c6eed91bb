#pragma once
#include <array>
#include <string_view>

#include "platform/data/codecs.h"
#include "platform/input/keys.h"
#include "platform/ui/ui_rect.h"

namespace savia {

enum class UiAxisOptions { Both, Horizontal, Vertical };
constexpr std::array<std::string_view, 3> enumNames(UiAxisOptions) { return {"Both", "Horizontal", "Vertical"}; }

// An on-screen stick. A touch or a left-button mouse drag that starts on the
// stick's rectangle takes it until released; its value is the pointer's
// offset from the stick's pivot over `handleRange` pixels (times the canvas
// scale), at most length 1, zero inside the dead zone. On desktop the stick
// may also follow four keys or a mouse button, so keyboard-and-mouse players
// drive the components that read it. The mouse button counts only while the
// cursor is locked (the player aims with the mouse): with a free cursor a
// click belongs to whatever the pointer is on.
class UiJoystick : public Component {
  SAVIA_COMPONENT(UiJoystick)
 public:
  SAVIA_FIELD(float, handleRange) = 50;  // pixels of travel for a full push
  SAVIA_FIELD(float, deadZone) = 0;      // pushes shorter than this read zero
  SAVIA_FIELD(UiAxisOptions, axisOptions) = UiAxisOptions::Both;
  SAVIA_FIELD(Handle<UiRect>, handleRect);  // the knob, moved to value * handleRange
  // Keys that push the stick ("None": not bound).
  SAVIA_FIELD(KeyCode, keyUp);
  SAVIA_FIELD(KeyCode, keyDown);
  SAVIA_FIELD(KeyCode, keyLeft);
  SAVIA_FIELD(KeyCode, keyRight);
  SAVIA_FIELD(int, mouseButton) = -1;                       // -1: not bound
  SAVIA_FIELD(glm::vec2, mouseButtonValue){0, 1};           // value while that button is held

  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  glm::vec2 direction() const { return value_; }
  // Holds until changed again; a drag or a bound key overrides it meanwhile.
  void setValue(glm::vec2 value);
  bool isDragging() const { return dragging_; }

  void awake() override;
  void onDisable() override;

 private:
  friend class UiService;
  void beginDrag(const glm::vec2& screenPoint);
  void drag(const glm::vec2& screenPoint);
  void endDrag();
  // Once per frame, after pointers: combines drag, bindings and set value.
  void refresh(const class Input& input, bool cursorLocked);
  glm::vec2 shape(glm::vec2 v) const;
  void moveHandle();

  glm::vec2 value_{0}, dragValue_{0}, setValue_{0};
  bool dragging_ = false;
};

}  // namespace savia
