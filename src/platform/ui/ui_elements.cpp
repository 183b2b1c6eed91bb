/*
 * Holds the behaviour behind the UI components: event dispatch, the combined effect of canvas
 * groups, button clicks and the selection. The three group queries share one walk from an object
 * up through its ancestors, and a button consults it before it accepts a click. An accepted click
 * records the frame and then runs the button's listeners. The event system registers itself with
 * the UI service, which is where current() looks it up.
 */
#include "platform/ui/ui_elements.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_service.h"

namespace savia {

SAVIA_REGISTER(UiImage)
SAVIA_REGISTER(UiText)
SAVIA_REGISTER(UiCanvasGroup)
SAVIA_REGISTER(UiButton)
SAVIA_REGISTER(EventSystem)

void UiEvent::invoke() {
  // A copy: a listener may add or remove level listeners while we go.
  const std::vector<LevelCall> level = persistent_;
  for (const LevelCall& call : level) call.call();
  runtime_.emit();
}

// Groups ----------------------------------------------------------------------------

namespace {
template <class Fn>
void forEachGroup(const GameObject& object, Fn&& fn) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (UiCanvasGroup* g : t->gameObject().getComponents<UiCanvasGroup>()) {
      // A disabled group is skipped before its ignoreParentGroups is read, so it cannot end the
      // walk either.
      if (!g->enabled() || g->isDestroyed()) continue;
      fn(*g);
      stop |= g->ignoreParentGroups;
    }
    // Tested only after the inner loop, so all enabled groups on the same object count even when
    // one of them ignores its parents.
    if (stop) return;
  }
}
}  // namespace

float uiGroupAlpha(const GameObject& object) {
  float a = 1;
  // Each factor is clamped before multiplying: alphas of 0.5 and 2 give 0.5, not 1.
  forEachGroup(object, [&](const UiCanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
  return a;
}

bool uiGroupInteractable(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const UiCanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool uiGroupBlocksRaycasts(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const UiCanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

// Elements --------------------------------------------------------------------------

float UiImage::fillAmount() const { return std::clamp(fillAmount_, 0.f, 1.f); }
void UiImage::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }
void UiImage::awake() { world().service<UiService>(); }
void UiText::awake() { world().service<UiService>(); }

bool UiButton::isInteractable() const { return interactable && uiGroupInteractable(gameObject()); }

bool UiButton::click() {
  if (!isActiveAndEnabled() || !isInteractable()) return false;
  // Recorded before the listeners run, so clickedThisFrame() is already true inside them.
  clickedFrame_ = world().time().frameCount;
  onClick.invoke();
  return true;
}

bool UiButton::clickedThisFrame() const { return clickedFrame_ == world().time().frameCount; }
void UiButton::awake() { world().service<UiService>(); }

// Selection -------------------------------------------------------------------------

EventSystem* EventSystem::current(World& world) {
  // Every event system registers with the UI service when loaded.
  UiService* ui = world.findService<UiService>();
  return ui ? ui->eventSystem() : nullptr;
}

// Passing null clears the selection.
void EventSystem::setSelected(GameObject* object) { selected_ = object ? object->handle() : Handle<GameObject>(); }

void EventSystem::awake() { world().service<UiService>().track(*this); }

void EventSystem::start() {
  // A selection made before start() runs is kept; firstSelected only fills an empty one.
  if (firstSelected && !selected_) setSelected(firstSelected.get());
}

}  // namespace savia
