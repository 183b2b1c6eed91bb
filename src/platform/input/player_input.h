#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/data/codecs.h"
#include "platform/input/actions.h"

namespace savia {

class GameObject;

// A level binding: a named message sent to an object on every phase of an
// action. Context-taking callbacks (SAVIA_ACTION_CALLBACK) get each phase;
// plain named messages only "performed".
struct PlayerInputEvent {
  SAVIA_RECORD(PlayerInputEvent)
  SAVIA_FIELD(std::string, action);          // "Jugador/Jump"
  SAVIA_FIELD(Handle<GameObject>, target);
  SAVIA_FIELD(std::string, message);
};

// The per-player action component: its own copy of the action set, the
// current map, the paired devices and control scheme.
class PlayerInput : public Component {
  SAVIA_COMPONENT(PlayerInput)
 public:
  static constexpr const char* kKeyboardMouse = "Keyboard&Mouse";
  static constexpr const char* kTouch = "Touch";

  SAVIA_FIELD(Asset<InputActionAsset>, actions);
  SAVIA_FIELD(std::string, defaultActionMap) = "Jugador";
  SAVIA_FIELD(std::string, defaultControlScheme) = kKeyboardMouse;  // "" pairs nothing
  SAVIA_FIELD(bool, autoSwitchControlScheme) = true;
  SAVIA_FIELD(std::vector<PlayerInputEvent>, actionEvents);

  InputActionSet* actionSet() const { return set_.get(); }
  InputActionMap* currentActionMap() const { return current_; }
  // False (and logged) when the set has no map of that name.
  bool switchCurrentActionMap(std::string_view name);
  InputAction* findAction(std::string_view name) const;

  // Enables the current map (the default one the first time).
  void ActivateInput();
  // Disables every map; actions in progress are canceled.
  void DeactivateInput();
  bool inputIsActive() const { return active_; }

  const std::vector<std::string>& devices() const { return devices_; }
  const std::string& currentControlScheme() const { return scheme_; }
  // "Keyboard&Mouse" pairs "Keyboard" and "Mouse", "Touch" pairs
  // "Touchscreen". False (and logged) for any other name.
  bool switchControlScheme(std::string_view scheme);
  void unpairDevices();
  Signal<PlayerInput&> controlsChanged;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Called by the input system.
  void processInput(const class Input& input);

 private:
  void bindEvents();
  void dispatch(const PlayerInputEvent& binding, const InputActionContext& ctx);
  void autoSwitch(const class Input& input);

  std::unique_ptr<InputActionSet> set_;
  InputActionMap* current_ = nullptr;
  bool active_ = false;
  bool registered_ = false;
  std::vector<std::string> devices_;
  std::string scheme_;
  long autoSwitchFrame_ = -1;
};

}  // namespace savia
