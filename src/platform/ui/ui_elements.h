#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/signal.h"
#include "platform/data/codecs.h"
#include "platform/data/level_call.h"
#include "platform/input/keys.h"

namespace savia {

class GameObject;

// A click (or similar) event. The listeners a level sets stay for good; the
// ones added at run time can be removed, all together or one by one. Level
// listeners run first, then run-time ones in the order they were added.
class UiEvent {
 public:
  ListenerId addListener(std::function<void()> fn) { return runtime_.connect(std::move(fn)); }
  ListenerId addListener(const LifeToken& owner, std::function<void()> fn) { return runtime_.connect(owner, std::move(fn)); }
  void removeListener(ListenerId id) { runtime_.disconnect(id); }
  void removeAllListeners() { runtime_.clear(); }  // run-time listeners only
  void addPersistentListener(LevelCall call) { persistent_.push_back(std::move(call)); }
  const std::vector<LevelCall>& persistentListeners() const { return persistent_; }
  bool hasRuntimeListeners() const { return !runtime_.empty(); }
  // The level's calls (those whose target is gone are skipped), then the
  // run-time listeners.
  void invoke();

 private:
  friend struct FieldCodec<UiEvent>;
  std::vector<LevelCall> persistent_;
  Signal<> runtime_;
};

// In data files, a list of level calls:
//   [{"target": {"ref": "id"}, "operation": "Name"}, {"target": ..., "operation": ..., "argument": 2}, ...]
template <>
struct FieldCodec<UiEvent> {
  static void load(UiEvent& out, const json& v, LoadContext& ctx, const std::string& at) {
    FieldCodec<std::vector<LevelCall>>::load(out.persistent_, v, ctx, at);
  }
  static json save(const UiEvent& e) { return FieldCodec<std::vector<LevelCall>>::save(e.persistent_); }
  // A clone keeps the level listeners (remapped into the clone), not the
  // run-time ones, which belong to whoever added them to the original.
  static void copy(UiEvent& dst, const UiEvent& src, CloneContext& ctx) {
    FieldCodec<std::vector<LevelCall>>::copy(dst.persistent_, src.persistent_, ctx);
  }
};

enum class UiImageType { Simple, Filled };
constexpr std::array<std::string_view, 2> enumNames(UiImageType) { return {"Simple", "Filled"}; }
enum class UiFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
constexpr std::array<std::string_view, 5> enumNames(UiFillMethod) {
  return {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
}
enum class UiTextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
constexpr std::array<std::string_view, 9> enumNames(UiTextAnchor) {
  return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

class UiImage : public Component {
  SAVIA_COMPONENT(UiImage)
 public:
  SAVIA_FIELD(Color, color) = Color::white();
  SAVIA_FIELD(std::string, sprite);  // sprite name; empty draws a plain rectangle
  SAVIA_FIELD(UiImageType, imageType) = UiImageType::Simple;
  SAVIA_FIELD(UiFillMethod, fillMethod) = UiFillMethod::Radial360;  // used when `imageType` is Filled
  SAVIA_FIELD(int, fillOrigin) = 0;
  SAVIA_FIELD(bool, fillClockwise) = true;
  SAVIA_FIELD(bool, raycastTarget) = true;

  float fillAmount() const;  // always within 0..1
  void setFillAmount(float amount);
  void awake() override;

 private:
  SAVIA_NAMED_FIELD("fillAmount", float, fillAmount_) = 1;
};

class UiText : public Component {
  SAVIA_COMPONENT(UiText)
 public:
  SAVIA_FIELD(std::string, text);
  SAVIA_FIELD(Color, color) = Color::white();
  SAVIA_FIELD(int, fontSize) = 14;
  SAVIA_FIELD(UiTextAnchor, alignment) = UiTextAnchor::UpperLeft;
  SAVIA_FIELD(bool, raycastTarget) = true;

  void awake() override;
};

// Multiplies the alpha of everything under its object and can make that part
// of the UI non-interactable or transparent to pointers.
class UiCanvasGroup : public Component {
  SAVIA_COMPONENT(UiCanvasGroup)
 public:
  SAVIA_FIELD(float, alpha) = 1;
  SAVIA_FIELD(bool, interactable) = true;
  SAVIA_FIELD(bool, blocksRaycasts) = true;
  SAVIA_FIELD(bool, ignoreParentGroups) = false;
};

// The combined effect of the enabled groups on an object and its ancestors
// (up to and including the first that ignores its parents).
float uiGroupAlpha(const GameObject& object);
bool uiGroupInteractable(const GameObject& object);
bool uiGroupBlocksRaycasts(const GameObject& object);

class UiButton : public Component {
  SAVIA_COMPONENT(UiButton)
 public:
  SAVIA_FIELD(bool, interactable) = true;
  SAVIA_FIELD(UiEvent, onClick);

  // Its own flag and every enclosing canvas group.
  bool isInteractable() const;
  // A press from code or a script: clicks only when active, enabled and
  // interactable. True when it clicked.
  bool click();
  bool clickedThisFrame() const;
  bool isPressed() const { return pressedBy_ > 0; }  // a pointer went down on it and is still down
  void awake() override;

 private:
  friend class UiService;
  long clickedFrame_ = -1;
  int pressedBy_ = 0;
};

// The UI's selection. Clicking a button selects it; the submit key clicks the
// selected button.
class EventSystem : public Component {
  SAVIA_COMPONENT(EventSystem)
 public:
  SAVIA_FIELD(Handle<GameObject>, firstSelected);
  SAVIA_FIELD(KeyCode, submitKey){"Return"};

  // The first active, enabled event system, or null.
  static EventSystem* current(World& world);
  void setSelected(GameObject* object);
  GameObject* selected() const { return selected_.get(); }
  void awake() override;
  void start() override;

 private:
  Handle<GameObject> selected_;
};

}  // namespace savia
