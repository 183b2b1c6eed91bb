/*
 * Gives an object its own live copy of an action set and carries action signals to the objects
 * named in the level. awake() builds the set and then connects the bindings, so they are checked
 * once, against the world as it is at that moment. onEnable() pairs devices, registers with the
 * InputSystem and turns the current map on. From then on processInput() evaluates the actions
 * against the paired devices, and their signals arrive in dispatch(). set_ stays null when no
 * asset is assigned, so the code that works on it tests it first.
 */
#include "platform/input/player_input.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"

namespace savia {

SAVIA_REGISTER(PlayerInput)

namespace {
// Makes the same two lookups as dispatch(), so a binding that passes here had at least one
// component to call when it was connected.
bool hasReceiver(const GameObject& o, std::string_view message) {
  for (auto& c : o.components())
    if (findActionCallback(c->type(), message) || c->type().message(message)) return true;
  return false;
}
}  // namespace

void PlayerInput::awake() {
  world().service<InputSystem>();
  if (actions) set_ = std::make_unique<InputActionSet>(world(), actions.value);
  bindEvents();
}

void PlayerInput::bindEvents() {
  // Names the object in each error; together with the index it points at the exact entry. A bad
  // entry is skipped and the others are still connected.
  const std::string where = gameObject().path();
  for (std::size_t i = 0; i < actionEvents.size(); ++i) {
    const PlayerInputEvent& binding = actionEvents[i];
    if (!set_) {
      world().log().error("PlayerInput \"{0}\": actionEvents/{1}: no hay conjunto de acciones (campo \"actions\")", where, i);
      continue;
    }
    InputAction* action = set_->findAction(binding.action);
    if (!action) {
      world().log().error("PlayerInput \"{0}\": actionEvents/{1}: la acción \"{2}\" no existe en \"{3}\"", where, i,
                          binding.action, actions.path);
      continue;
    }
    if (!binding.target) {
      world().log().error("PlayerInput \"{0}\": actionEvents/{1}: falta el objeto destino de \"{2}\"", where, i, binding.action);
      continue;
    }
    if (!hasReceiver(*binding.target, binding.message)) {
      world().log().error("PlayerInput \"{0}\": actionEvents/{1}: ningún componente de \"{2}\" recibe \"{3}\"", where, i,
                          binding.target->path(), binding.message);
      continue;
    }
    // The lambda holds its own copy of the binding, so later edits to actionEvents do not reach
    // it. It also holds a bare `this`, so it must not run once the component is gone.
    auto call = [this, binding](const InputActionContext& ctx) { dispatch(binding, ctx); };
    action->started.connect(lifeToken(), call);
    action->performed.connect(lifeToken(), call);
    action->canceled.connect(lifeToken(), call);
  }
}

void PlayerInput::dispatch(const PlayerInputEvent& binding, const InputActionContext& ctx) {
  GameObject* target = binding.target.get();
  if (!target) return;  // the receiver went away with its object
  const auto& comps = target->components();
  // Walks by index and reads the size at each step, because a callback may change the component
  // list in the middle of the walk.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.isDestroyed()) continue;
    // The context callback is tried first: a component that has both kinds under one name gets
    // this call and not the plain message.
    if (ActionCallbackFn fn = findActionCallback(c.type(), binding.message)) {
      fn(c, ctx);
    } else if (ctx.performed()) {
      if (MessageFn m = c.type().message(binding.message)) m(c);
    }
  }
}

void PlayerInput::onEnable() {
  // onDisable() empties devices_ but keeps scheme_, so enabling again pairs the scheme last in
  // use; the default serves only when there is none.
  if (devices_.empty()) {
    const std::string scheme = scheme_.empty() ? defaultControlScheme : scheme_;
    if (!scheme.empty()) switchControlScheme(scheme);
  }
  world().service<InputSystem>().add(*this);
  ActivateInput();
}

void PlayerInput::onDisable() {
  DeactivateInput();
  devices_.clear();
  if (auto* system = world().findService<InputSystem>()) system->remove(*this);
}

void PlayerInput::onDestroy() {
  // A component disabled before it is destroyed gets to remove() twice, so that call has to accept
  // one that is already out.
  if (auto* system = world().findService<InputSystem>()) system->remove(*this);
}

void PlayerInput::ActivateInput() {
  if (!set_) return;
  // A map chosen earlier with switchCurrentActionMap() is kept. If the default is missing, input
  // still becomes active, and a later switch enables its map at once.
  if (!current_ && !defaultActionMap.empty()) {
    current_ = set_->findMap(defaultActionMap);
    if (!current_)
      world().log().error("PlayerInput \"{0}\": el mapa de acciones \"{1}\" no existe en \"{2}\"", gameObject().path(),
                          defaultActionMap, actions.path);
  }
  active_ = true;
  if (current_) current_->enable();
}

void PlayerInput::DeactivateInput() {
  active_ = false;
  // current_ is not cleared, so ActivateInput() can turn the same map back on.
  if (set_) set_->disable();
}

bool PlayerInput::switchCurrentActionMap(std::string_view name) {
  InputActionMap* map = set_ ? set_->findMap(name) : nullptr;
  if (!map) {
    world().log().error("PlayerInput \"{0}\": el mapa de acciones \"{1}\" no existe{2}", gameObject().path(), name,
                        set_ ? " en \"" + actions.path + "\"" : std::string(" (no hay conjunto de acciones)"));
    return false;
  }
  if (active_) {
    // Asking for the map that is already current skips the disable, which would cancel its actions
    // in progress.
    if (current_ && current_ != map) current_->disable();
    current_ = map;
    map->enable();
  } else {
    current_ = map;
  }
  return true;
}

InputAction* PlayerInput::findAction(std::string_view name) const { return set_ ? set_->findAction(name) : nullptr; }

bool PlayerInput::switchControlScheme(std::string_view scheme) {
  std::vector<std::string> devices;
  if (scheme == kKeyboardMouse) devices = {"Keyboard", "Mouse"};
  else if (scheme == kTouch) devices = {"Touchscreen"};
  else {
    world().log().error("PlayerInput \"{0}\": el esquema de control \"{1}\" no existe (\"{2}\" o \"{3}\")", gameObject().path(),
                        scheme, kKeyboardMouse, kTouch);
    return false;
  }
  // The names alone are not enough: after onDisable() the scheme can match while the devices are
  // empty. The signal goes out once both fields are set, so listeners read the new state.
  const bool changed = scheme_ != scheme || devices_ != devices;
  scheme_ = std::string(scheme);
  devices_ = std::move(devices);
  if (changed) controlsChanged.emit(*this);
  return true;
}

void PlayerInput::unpairDevices() {
  const bool changed = !devices_.empty() || !scheme_.empty();
  devices_.clear();
  scheme_.clear();
  if (changed) controlsChanged.emit(*this);
}

void PlayerInput::autoSwitch(const Input& input) {
  const long frame = world().time().frameCount;
  // At most one switch check per frame number, however often processInput() runs. After
  // unpairDevices() the empty scheme stops it here.
  if (!autoSwitchControlScheme || scheme_.empty() || autoSwitchFrame_ == frame) return;
  autoSwitchFrame_ = frame;
  bool touchBegan = false;
  for (auto& t : input.touches()) touchBegan |= t.phase == TouchPhase::Began;
  bool deskPressed = input.anyKeyDown();
  for (int b = 0; b < 3; ++b) deskPressed |= input.getMouseButtonDown(b);
  // A touch and a press in the same frame cancel out and leave the scheme alone, so it does not
  // flip back and forth.
  if (scheme_ == kKeyboardMouse && touchBegan && !deskPressed) switchControlScheme(kTouch);
  else if (scheme_ == kTouch && deskPressed && !touchBegan) switchControlScheme(kKeyboardMouse);
}

void PlayerInput::processInput(const Input& input) {
  // Goes first so that the press that changes the scheme is already evaluated with the new
  // devices.
  autoSwitch(input);
  if (!set_) return;
  InputAction::Devices devices;
  for (auto& d : devices_) {
    devices.keyboard |= d == "Keyboard";
    devices.mouse |= d == "Mouse";
  }
  for (auto& map : set_->maps())
    for (auto& action : map->actions()) action->evaluate(input, devices);
}

}  // namespace savia
