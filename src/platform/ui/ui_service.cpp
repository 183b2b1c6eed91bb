/*
 * Turns the frame's mouse, touch and scripted input into button clicks and stick drags, and
 * decides which UI objects are drawn and in what order. beginFrame drives it: scripted events
 * first, then the pointers, then the sticks' own refresh and the submit key. Pointers are resolved
 * through the draw order, so what is drawn last is hit first and a control left out of drawing
 * can't be hit. Sticks, event systems and pressed controls are held as handles and looked up again
 * at each use, so one destroyed in the meantime reads as null.
 */
#include "platform/ui/ui_service.h"

#include <algorithm>
#include <functional>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_joystick.h"
#include "platform/ui/ui_rect.h"

namespace savia {

UiService::UiService(World& world) : Service(world, ServiceStage::Readers) {
  // Scripted UI events are consumed here; the action system is made too, so
  // scripted actions are never lost. The frame's events are in before this
  // service's beginFrame by stage (ServiceStage::Devices before Readers).
  world.service<Input>().registerUiConsumer();
  world.service<InputSystem>();
}

void UiService::label(const GuiRect& rect, std::string text, int fontSize, Color color) {
  labels_.push_back({rect, std::move(text), fontSize, color});
}

// Announcing the same stick twice leaves one entry, so it is refreshed once a frame.
void UiService::track(UiJoystick& stick) {
  for (auto& h : sticks_)
    if (h.get() == &stick) return;
  sticks_.push_back(handleOf(&stick));
}

void UiService::track(EventSystem& system) {
  for (auto& h : eventSystems_)
    if (h.get() == &system) return;
  eventSystems_.push_back(handleOf(&system));
}

// The order of tracking decides between several active systems. Dead handles are stepped over, so
// this also works before beginFrame has removed them.
EventSystem* UiService::eventSystem() const {
  for (auto& h : eventSystems_)
    if (EventSystem* e = h.get(); e && e->isActiveAndEnabled()) return e;
  return nullptr;
}

// Order and hit testing ------------------------------------------------------------

bool UiService::isHiddenTouchControl(const GameObject& o, const std::vector<const UiCanvas*>& canvasesWithSticks) const {
  for (UiJoystick* j : o.getComponents<UiJoystick>())
    if (j->enabled()) return true;
  // A button hides only together with a stick of its own canvas; on a canvas without sticks it
  // stays. The first enabled button settles it, since all buttons of one object share that canvas.
  for (UiButton* b : o.getComponents<UiButton>())
    if (b->enabled())
      return std::find(canvasesWithSticks.begin(), canvasesWithSticks.end(), uiCanvasOf(o)) != canvasesWithSticks.end();
  return false;
}

std::vector<GameObject*> UiService::drawOrder() const {
  std::vector<UiCanvas*> canvases;
  // Leaves out disabled canvases, and a second canvas on the same object, which would list that
  // object's tree twice.
  for (UiCanvas* c : world().findObjectsOfType<UiCanvas>())
    if (uiCanvasOf(c->gameObject()) == c) canvases.push_back(c);
  // Stable, so canvases of equal order stay as they were found: orders 1, 0, 1 become 0, then the
  // two 1s in their earlier sequence.
  std::stable_sort(canvases.begin(), canvases.end(), [](UiCanvas* a, UiCanvas* b) { return a->sortingOrder < b->sortingOrder; });
  const bool hideTouch = !touchControlsShown();
  std::vector<const UiCanvas*> canvasesWithSticks;
  if (hideTouch)
    for (const auto& h : sticks_)
      if (const UiJoystick* j = h.get()) canvasesWithSticks.push_back(uiCanvasOf(j->gameObject()));
  std::vector<GameObject*> out;
  // A std::function because the lambda calls itself. Returning early drops the whole subtree, so a
  // hidden button takes its label with it.
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (hideTouch && isHiddenTouchControl(o, canvasesWithSticks)) return;
    out.push_back(&o);
    for (Transform* child : o.transform().children()) visit(child->gameObject());
  };
  for (UiCanvas* c : canvases) visit(c->gameObject());
  return out;
}

namespace {
// Looks at the component's own state, not at whether the object is active. Callers start from
// drawOrder, whose objects and their ancestors are active.
template <class C>
C* enabledComponent(const GameObject& o) {
  for (C* c : o.getComponents<C>())
    if (c->enabled() && !c->isDestroyed()) return c;
  return nullptr;
}

// An image or text with raycastTarget counts even without a control, so a plain panel shields the
// buttons drawn behind it.
bool takesPointers(const GameObject& o) {
  for (UiImage* i : o.getComponents<UiImage>())
    if (i->enabled() && i->raycastTarget) return true;
  for (UiText* t : o.getComponents<UiText>())
    if (t->enabled() && t->raycastTarget) return true;
  return enabledComponent<UiButton>(o) || enabledComponent<UiJoystick>(o);
}
}  // namespace

// Keeps the last match instead of stopping at the first, because later objects are drawn on top.
// With panel, button and label all under the point, the label is returned.
GameObject* UiService::hitTest(const glm::vec2& p) const {
  GameObject* top = nullptr;
  for (GameObject* o : drawOrder())
    if (takesPointers(*o) && uiGroupBlocksRaycasts(*o) && uiScreenRect(*o).contains(p)) top = o;
  return top;
}

// The nearest button or stick on the hit object or above it: a pointer that
// lands on a button's label presses the button.
Component* UiService::controlAt(const glm::vec2& p) const {
  GameObject* hit = hitTest(p);
  // Only the hit object's rectangle was tested, not its ancestors', so a label reaching past its
  // button still presses it. On an object with both controls the button wins.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (UiButton* b = enabledComponent<UiButton>(t->gameObject())) return b;
    if (UiJoystick* j = enabledComponent<UiJoystick>(t->gameObject())) return j;
  }
  return nullptr;
}

// Pointers -------------------------------------------------------------------------

UiService::Pointer* UiService::findPointer(bool mouse, int finger) {
  // The mouse is a single pointer, so its finger number is ignored. The result points into
  // pointers_ and is good only until that vector changes.
  for (auto& p : pointers_)
    if (p.mouse == mouse && (mouse || p.finger == finger)) return &p;
  return nullptr;
}

void UiService::pointerDown(bool mouse, int finger, const glm::vec2& p) {
  if (findPointer(mouse, finger)) pointerUp(mouse, finger, p, true);  // a lost release
  Pointer ptr{mouse, finger, {}};
  Component* h = controlAt(p);
  EventSystem* es = eventSystem();
  if (auto* stick = dynamic_cast<UiJoystick*>(h)) {
    // A second finger on a held stick is recorded with nothing pressed, so its moves and release
    // leave the drag alone.
    if (!stick->isDragging()) {  // one pointer per stick
      stick->beginDrag(p);
      ptr.pressed = handleOf<Component>(stick);
    }
    if (es) es->setSelected(nullptr);
  } else if (auto* button = dynamic_cast<UiButton*>(h)) {
    // A count, not a flag: a button held by two fingers stays pressed until both are gone.
    ++button->pressedBy_;
    ptr.pressed = handleOf<Component>(button);
    if (es) es->setSelected(button->isInteractable() ? &button->gameObject() : nullptr);
  } else if (es) {
    es->setSelected(nullptr);
  }
  // A pointer that hit nothing is stored too. Otherwise its Ended phase would look like a fresh
  // tap in processPointers and click whatever lies under the release point.
  pointers_.push_back(std::move(ptr));
}

void UiService::pointerMove(bool mouse, int finger, const glm::vec2& p) {
  Pointer* ptr = findPointer(mouse, finger);
  if (!ptr) return;
  // The cast gives null for a button, for a pointer holding nothing and for a destroyed control,
  // so only a live stick follows.
  if (auto* stick = dynamic_cast<UiJoystick*>(ptr->pressed.get()))
    if (stick->isActiveAndEnabled()) stick->drag(p);
}

void UiService::pointerUp(bool mouse, int finger, const glm::vec2& p, bool canceled) {
  Pointer* ptr = findPointer(mouse, finger);
  if (!ptr) return;
  Component* pressed = ptr->pressed.get();
  // ptr dangles from here on, which is why pressed was read out first.
  std::erase_if(pointers_, [&](const Pointer& q) { return &q == ptr; });
  if (auto* stick = dynamic_cast<UiJoystick*>(pressed)) {
    stick->endDrag();
  } else if (auto* button = dynamic_cast<UiButton*>(pressed)) {
    // The hold ends even when the release is cancelled or lands elsewhere; only the click depends
    // on that.
    button->pressedBy_ = std::max(0, button->pressedBy_ - 1);
    // A click is a press and a release on the same button.
    if (!canceled && controlAt(p) == button) button->click();
  }
}

void UiService::processPointers() {
  const Input& input = world().service<Input>();
  if (cursor_.lockState == CursorLockMode::Locked) {
    // A locked cursor points at nothing.
    if (findPointer(true, 0)) pointerUp(true, 0, input.mousePosition(), true);
  } else {
    // Down, held, up, in this order: a press and release reported in one frame still make a full
    // click.
    const glm::vec2 p = input.mousePosition();
    if (input.getMouseButtonDown(0)) pointerDown(true, 0, p);
    if (input.getMouseButton(0)) pointerMove(true, 0, p);
    if (input.getMouseButtonUp(0)) pointerUp(true, 0, p, false);
  }
  for (const Touch& t : input.touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        pointerDown(false, t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        pointerMove(false, t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A tap that began and ended between two frames still presses.
        if (!findPointer(false, t.fingerId)) pointerDown(false, t.fingerId, t.position);
        pointerUp(false, t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }
  // Fingers that left without an end phase let go of what they held.
  std::vector<int> lost;
  // Collected first and released afterwards, because pointerUp erases from the vector walked here.
  for (auto& ptr : pointers_)
    if (!ptr.mouse && std::none_of(input.touches().begin(), input.touches().end(),
                                   [&](const Touch& t) { return t.fingerId == ptr.finger; }))
      lost.push_back(ptr.finger);
  // Being cancelled, the release skips the hit test, so the placeholder position is not used.
  for (int f : lost) pointerUp(false, f, {}, true);
}

void UiService::applyScripted(const ScriptedUiEvent& e) {
  if (e.kind == ScriptedUiEvent::Kind::Action) return;  // the action system's
  const char* what = e.kind == ScriptedUiEvent::Kind::Click ? "click" : "joystick";
  GameObject* o = world().find(e.target, true);
  if (!o) {
    world().log().error("Script de entrada: no existe el objeto \"{0}\" ({1})", e.target, what);
    return;
  }
  // Goes straight to the component without a hit test, so being covered, or hidden with the touch
  // controls, doesn't matter here.
  if (e.kind == ScriptedUiEvent::Kind::Click) {
    UiButton* b = o->getComponent<UiButton>();
    if (!b) {
      world().log().error("Script de entrada: \"{0}\" no tiene UiButton (click)", e.target);
    } else if (!b->click()) {
      world().log().info("Script de entrada: clic sin efecto, \"{0}\" no está activo o no es interactivo", e.target);
    }
  } else {
    UiJoystick* j = o->getComponent<UiJoystick>();
    if (!j) world().log().error("Script de entrada: \"{0}\" no tiene UiJoystick (joystick)", e.target);
    else j->setValue(e.value);
  }
}

void UiService::followControlScheme(const Input& input) {
  // A touch wins over a key pressed in the same frame. With neither, the last choice stands.
  if (input.touchCount() > 0) touchSeen_ = true;
  else if (input.anyKeyDown() || input.anyMouseButtonDown()) touchSeen_ = false;
}

void UiService::beginFrame() {
  labels_.clear();
  Input& input = world().service<Input>();
  // Must come before the pointers: a first touch on hidden controls shows them here, so the same
  // touch can already grab a stick.
  followControlScheme(input);
  for (const ScriptedUiEvent& e : input.uiEvents()) applyScripted(e);
  processPointers();

  std::erase_if(sticks_, [](const Handle<UiJoystick>& h) { return !h; });
  std::erase_if(eventSystems_, [](const Handle<EventSystem>& h) { return !h; });
  // By index, so the loop would hold even if track() grew the vector during a refresh.
  for (std::size_t i = 0; i < sticks_.size(); ++i)
    if (UiJoystick* s = sticks_[i].get(); s && s->isActiveAndEnabled()) s->refresh(input, cursor_.lockState == CursorLockMode::Locked);

  // Runs after the pointers, so the key acts on the selection this frame's presses left behind.
  if (EventSystem* es = eventSystem())
    if (GameObject* sel = es->selected(); sel && sel->activeInHierarchy() && input.getKeyDown(es->submitKey.name))
      if (UiButton* b = sel->getComponent<UiButton>()) b->click();
}

}  // namespace savia
