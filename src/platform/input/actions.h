#pragma once
// Action-based input: named actions grouped in maps ("Jugador", "UI"), read
// from a data file and bound to keys, mouse buttons and the mouse delta. Each
// player component owns a runtime copy of the set, so enabling a map for one
// hero never touches another's.
#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"

namespace savia {

class World;
class Input;
class Component;
struct TypeInfo;
class InputAction;
class InputActionMap;
class InputActionSet;

enum class InputActionType { Button, Value, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };
std::string_view phaseName(InputActionPhase phase);

// What a callback receives: the action, the phase it entered and its value.
struct InputActionContext {
  InputAction* action = nullptr;
  InputActionPhase phase = InputActionPhase::Waiting;
  glm::vec2 value{0};
  double time = 0;  // unscaled seconds

  bool started() const { return phase == InputActionPhase::Started; }
  bool performed() const { return phase == InputActionPhase::Performed; }
  bool canceled() const { return phase == InputActionPhase::Canceled; }
  glm::vec2 readValue() const { return value; }
  float readFloat() const { return value.x; }
  bool readButton() const { return glm::length(value) >= 0.5f; }
  const std::string& actionName() const;
};

// One binding of an action to the devices.
struct InputBinding {
  enum class Kind { Key, MouseButton, MouseDelta, Keys2D } kind = Kind::Key;
  std::string key;    // Key
  int button = 0;     // MouseButton
  std::string up = "None", down = "None", left = "None", right = "None";  // Keys2D
};

// The data file: maps of actions and their bindings (immutable, shared).
class InputActionAsset {
 public:
  struct Action {
    std::string name;
    InputActionType type = InputActionType::Button;
    std::vector<InputBinding> bindings;
  };
  struct Map {
    std::string name;
    std::vector<Action> actions;
  };
  std::vector<Map> maps;

  // Errors are "file:line:column: /pointer: message"; null on any error.
  static std::shared_ptr<InputActionAsset> parse(std::string_view text, const std::filesystem::path& nameForErrors,
                                                 std::vector<std::string>& errors);
  static std::shared_ptr<InputActionAsset> loadAsset(World& world, const std::filesystem::path& file, std::string& error);
};

class InputAction {
 public:
  InputAction(InputActionMap& map, const InputActionAsset::Action& data);
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return data_.name; }
  InputActionMap& map() const { return map_; }
  InputActionType type() const { return data_.type; }
  const std::vector<InputBinding>& bindings() const { return data_.bindings; }
  InputActionPhase phase() const { return phase_; }
  bool enabled() const { return phase_ != InputActionPhase::Disabled; }
  void enable();
  void disable();  // an action in progress is canceled first

  glm::vec2 readValue() const { return value_; }
  bool isPressed() const { return glm::length(value_) >= 0.5f; }
  bool wasPressedThisFrame() const;
  bool wasReleasedThisFrame() const;
  bool triggered() const;  // performed during this frame

  Signal<const InputActionContext&> started, performed, canceled;

  // Driven by the input system.
  struct Devices {
    bool keyboard = false, mouse = false;
  };
  void evaluate(const Input& input, const Devices& devices);
  // Scripted phase with a value; it holds the action until "canceled".
  void applyScripted(InputActionPhase phase, glm::vec2 value);

 private:
  glm::vec2 readBindings(const Input& input, const Devices& devices) const;
  bool pressedThisFrame(const Input& input, const Devices& devices) const;
  void enter(InputActionPhase phase, glm::vec2 value, double time);
  void transition(glm::vec2 value);

  InputActionMap& map_;
  const InputActionAsset::Action& data_;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  glm::vec2 value_{0};
  long currentFrame() const;
  double currentTime() const;

  bool scripted_ = false;
  bool freshlyEnabled_ = false;
  bool heldAtEnable_ = false;
  long pressedFrame_ = -1, releasedFrame_ = -1, performedFrame_ = -1;
};

class InputActionMap {
 public:
  InputActionMap(InputActionSet& set, const InputActionAsset::Map& data);
  const std::string& name() const { return data_.name; }
  InputActionSet& set() const { return set_; }
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  InputAction* findAction(std::string_view name) const;
  void enable();
  void disable();
  bool enabled() const;  // any of its actions enabled

 private:
  InputActionSet& set_;
  const InputActionAsset::Map& data_;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

// The runtime copy of an asset that one player component owns.
class InputActionSet {
 public:
  InputActionSet(World& world, std::shared_ptr<const InputActionAsset> asset);
  InputActionSet(const InputActionSet&) = delete;
  InputActionSet& operator=(const InputActionSet&) = delete;

  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
  InputActionMap* findMap(std::string_view name) const;
  // "Map/Action", or "Action" (the first map that has it).
  InputAction* findAction(std::string_view name) const;
  void enable();   // every map
  void disable();  // every map
  bool enabled() const;  // any map enabled
  World& world() const { return world_; }

 private:
  World& world_;
  std::shared_ptr<const InputActionAsset> asset_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
};

// Level-bound action callbacks that take the context. In a component's .cpp:
//   SAVIA_ACTION_CALLBACK(PlayerMove, OnMove)   // void OnMove(const InputActionContext&)
using ActionCallbackFn = void (*)(Component&, const InputActionContext&);
bool registerActionCallback(const TypeInfo& type, std::string name, ActionCallbackFn fn);
ActionCallbackFn findActionCallback(const TypeInfo& type, std::string_view name);

#define SAVIA_ACTION_CALLBACK(Class, Method)                                                         \
  [[maybe_unused]] static const bool savia_action_##Class##_##Method = ::savia::registerActionCallback( \
      Class::staticType(), #Method,                                                                  \
      [](::savia::Component& c, const ::savia::InputActionContext& ctx) { static_cast<Class&>(c).Method(ctx); });

}  // namespace savia
