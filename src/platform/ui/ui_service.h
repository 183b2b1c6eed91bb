#pragma once
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace savia {

class GameObject;
class Component;
class UiJoystick;
class EventSystem;
class UiCanvas;
struct ScriptedUiEvent;

enum class CursorLockMode { None, Locked, Confined };
constexpr std::array<std::string_view, 3> enumNames(CursorLockMode) { return {"None", "Locked", "Confined"}; }

// What the game asks of the mouse cursor; the window applies it.
struct Cursor {
  CursorLockMode lockState = CursorLockMode::None;
  bool visible = true;
};

// GUI-style rectangle for immediate-mode labels: pixels, origin top left.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct UiLabel {
  GuiRect rect;
  std::string text;
  int fontSize = 14;
  Color color = Color::white();
};

// The UI state for the frame: pointer hit testing (mouse and touches, from
// the window and the input script alike) done at the start of each frame so
// components see this frame's clicks in update(), the cursor state and the
// immediate-mode labels.
class UiService : public Service {
 public:
  explicit UiService(World& world);

  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }
  void setCursor(CursorLockMode lock, bool visible) { cursor_ = {lock, visible}; }

  // Recorded for the renderer; the list starts empty every frame.
  void label(const GuiRect& rect, std::string text, int fontSize = 14, Color color = Color::white());
  const std::vector<UiLabel>& labels() const { return labels_; }

  // The on-screen touch controls (every stick, and the buttons of a canvas
  // that holds a stick) are shown once a touch is seen and hidden while the
  // keyboard and a locked mouse play: hidden, they are neither drawn nor hit,
  // though their key bindings still work. A key or mouse button pressed
  // hides them again.
  bool touchControlsShown() const { return touchSeen_ || cursor_.lockState != CursorLockMode::Locked; }

  // Active objects of enabled canvases, in draw order (canvases by sorting
  // order, then hierarchy order: parents before children).
  std::vector<GameObject*> drawOrder() const;
  // The topmost object under the point that takes pointers (an enabled image
  // or text with raycastTarget, a button or a stick, not inside a group that
  // lets pointers through), or null.
  GameObject* hitTest(const glm::vec2& screenPoint) const;
  // The button or stick a pointer at that point would press (on the hit
  // object or above it), or null.
  Component* controlAt(const glm::vec2& screenPoint) const;

  void beginFrame() override;

  // Sticks announce themselves when loaded, so their key bindings are read
  // every frame without searching the scene.
  void track(UiJoystick& stick);
  void track(EventSystem& system);
  // The first active, enabled event system, or null.
  EventSystem* eventSystem() const;

 private:
  struct Pointer {
    bool mouse = false;
    int finger = 0;
    Handle<Component> pressed;  // the button or stick the pointer went down on
  };
  void pointerDown(bool mouse, int finger, const glm::vec2& p);
  void pointerMove(bool mouse, int finger, const glm::vec2& p);
  void pointerUp(bool mouse, int finger, const glm::vec2& p, bool canceled);
  Pointer* findPointer(bool mouse, int finger);
  void applyScripted(const ScriptedUiEvent& e);
  void processPointers();
  void followControlScheme(const class Input& input);
  bool isHiddenTouchControl(const GameObject& o, const std::vector<const UiCanvas*>& canvasesWithSticks) const;

  Cursor cursor_;
  bool touchSeen_ = false;
  std::vector<UiLabel> labels_;
  std::vector<Pointer> pointers_;
  std::vector<Handle<UiJoystick>> sticks_;
  std::vector<Handle<EventSystem>> eventSystems_;
};

}  // namespace savia
