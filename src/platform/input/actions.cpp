// Action-based input, in order:
//   - the data file of action maps (maps, actions, bindings);
//   - actions: reading their bindings each frame, phases, scripted events;
//   - maps and sets: enabling maps, finding actions by "Map/Action";
//   - the registry of component callbacks by type and name.
#include "platform/input/actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"

namespace savia {

// Turns a JSON description of named input actions into live objects that follow the devices and
// signal their phase changes. Parsing yields a shared asset, and each set built from it creates
// its own maps and actions, which keep references into that asset. On evaluation an action reduces
// its bindings to one 2D value, and a state machine compares that value with the stored phase and
// value to decide what to emit. Scripted phases go through the same signals and keep the devices
// out until they are canceled. Listeners run in the middle of a phase change and may disable the
// action, so phase is checked again after signals where more work follows.
std::string_view phaseName(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Disabled: return "disabled";
    case InputActionPhase::Waiting: return "waiting";
    case InputActionPhase::Started: return "started";
    case InputActionPhase::Performed: return "performed";
    case InputActionPhase::Canceled: return "canceled";
  }
  return "?";
}

// Returns a reference, so a context without an action needs a string that outlives the call; the
// static empty one serves that.
const std::string& InputActionContext::actionName() const {
  static const std::string none;
  return action ? action->name() : none;
}

// Data file -----------------------------------------------------------------------

namespace {
using nlohmann::json;

// Matching is exact and case-sensitive: "button" gives nullopt, which the reader reports as an
// error at the action's type.
std::optional<InputActionType> actionType(const std::string& s) {
  if (s == "Button") return InputActionType::Button;
  if (s == "Value") return InputActionType::Value;
  if (s == "PassThrough") return InputActionType::PassThrough;
  return std::nullopt;
}

using Fail = std::function<void(const std::string& pointer, const std::string& message)>;

// Reads a parsed action set; null after any error (reported through `fail`).
std::shared_ptr<InputActionAsset> readActionSet(const json& doc, const Fail& fail, std::size_t errorsBefore,
                                                const std::vector<std::string>& errors) {
  using Map = InputActionAsset::Map;
  using Action = InputActionAsset::Action;
  // Filled in even while errors accumulate, so that one pass can report several mistakes; the
  // error count at the end decides whether it is handed out.
  auto asset = std::make_shared<InputActionAsset>();
  if (!doc.is_object() || !doc.contains("maps") || !doc["maps"].is_array()) {
    fail("/maps", "an action set holds an object with a \"maps\" array");
    return nullptr;
  }
  std::set<std::string> mapNames;
  const json& maps = doc["maps"];
  for (std::size_t m = 0; m < maps.size(); ++m) {
    const std::string mat = "/maps/" + std::to_string(m);
    const json& jm = maps[m];
    if (!jm.is_object() || !jm.contains("name") || !jm["name"].is_string() || jm["name"].get<std::string>().empty()) {
      fail(mat, "every map needs a \"name\"");
      continue;
    }
    Map map;
    map.name = jm["name"].get<std::string>();
    // The slash separates map from action in InputActionSet::findAction, which splits at the first
    // one. A map named "A/B" would be looked up as action "B" in map "A" and never be found by a
    // qualified name.
    if (map.name.find('/') != std::string::npos) fail(mat + "/name", "a map name cannot hold \"/\"");
    if (!mapNames.insert(map.name).second) fail(mat + "/name", fmt::format("the map \"{}\" appears twice", map.name));
    if (!jm.contains("actions") || !jm["actions"].is_array()) {
      fail(mat, "every map needs an \"actions\" array");
      continue;
    }
    std::set<std::string> actionNames;
    const json& actions = jm["actions"];
    for (std::size_t a = 0; a < actions.size(); ++a) {
      const std::string aat = mat + "/actions/" + std::to_string(a);
      const json& ja = actions[a];
      if (!ja.is_object() || !ja.contains("name") || !ja["name"].is_string() || ja["name"].get<std::string>().empty()) {
        fail(aat, "every action needs a \"name\"");
        continue;
      }
      Action action;
      action.name = ja["name"].get<std::string>();
      if (action.name.find('/') != std::string::npos) fail(aat + "/name", "an action name cannot hold \"/\"");
      if (!actionNames.insert(action.name).second)
        fail(aat + "/name", fmt::format("the action \"{}\" appears twice in \"{}\"", action.name, map.name));
      // A missing type means Button. The optional becomes empty only when a type is present but is
      // not a string or not a known name.
      std::optional<InputActionType> type = InputActionType::Button;
      if (ja.contains("type")) type = ja["type"].is_string() ? actionType(ja["type"].get<std::string>()) : std::nullopt;
      if (!type) {
        fail(aat + "/type", "expected \"Button\", \"Value\" or \"PassThrough\"");
        continue;
      }
      action.type = *type;
      if (ja.contains("bindings") && !ja["bindings"].is_array()) {
        fail(aat + "/bindings", "expected an array");
        continue;
      }
      // An action without bindings is valid: it reads as zero from the devices but can still be
      // driven through applyScripted.
      const json bindings = ja.value("bindings", json::array());
      for (std::size_t b = 0; b < bindings.size(); ++b) {
        const std::string bat = aat + "/bindings/" + std::to_string(b);
        const json& jb = bindings[b];
        InputBinding binding;
        // Returns false only for a bad value. An absent field succeeds and leaves the default in
        // place, so a binding with just left and right keeps "None" for up and down.
        auto keyField = [&](const char* field, std::string& out) {
          if (!jb.contains(field)) return true;
          if (!jb[field].is_string() || !isKnownKeyName(jb[field].get<std::string>())) {
            fail(bat + "/" + field, "unknown key name");
            return false;
          }
          out = jb[field].get<std::string>();
          return true;
        };
        if (!jb.is_object()) {
          fail(bat, "expected a binding object");
          continue;
        }
        // The first recognised field decides the kind and the others are ignored: an object with
        // both "key" and "mouseButton" becomes a Key binding.
        if (jb.contains("key")) {
          binding.kind = InputBinding::Kind::Key;
          if (!keyField("key", binding.key)) continue;
        } else if (jb.contains("mouseButton")) {
          binding.kind = InputBinding::Kind::MouseButton;
          // The range is checked on the wide integer before narrowing to int; otherwise a number
          // such as 4294967296 could wrap to 0 and pass as a valid button.
          if (!jb["mouseButton"].is_number_integer() || jb["mouseButton"].get<long long>() < 0 ||
              jb["mouseButton"].get<long long>() > 7) {
            fail(bat + "/mouseButton", "expected a button number 0..7");
            continue;
          }
          binding.button = jb["mouseButton"].get<int>();
        } else if (jb.contains("mouse")) {
          // Comparing the JSON value directly also rejects non-strings, since a number or object
          // never equals the string "delta".
          if (jb["mouse"] != "delta") {
            fail(bat + "/mouse", "expected \"delta\"");
            continue;
          }
          binding.kind = InputBinding::Kind::MouseDelta;
        } else if (jb.contains("up") || jb.contains("down") || jb.contains("left") || jb.contains("right")) {
          binding.kind = InputBinding::Kind::Keys2D;
          // The checks short-circuit, so just the first bad direction of a binding is reported.
          if (!keyField("up", binding.up) || !keyField("down", binding.down) || !keyField("left", binding.left) ||
              !keyField("right", binding.right))
            continue;
        } else {
          fail(bat, "unknown binding: expected key, mouseButton, mouse or up/down/left/right");
          continue;
        }
        action.bindings.push_back(std::move(binding));
      }
      map.actions.push_back(std::move(action));
    }
    asset->maps.push_back(std::move(map));
  }
  // `errors` is the same vector that `fail` appends to, so growth since the start means something
  // was rejected. Comparing with the earlier count keeps errors already in the caller's list from
  // failing this file.
  if (errors.size() != errorsBefore) return nullptr;
  return asset;
}

}  // namespace

// Syntax errors end the parse at once, as there is no document to inspect. Structural errors are
// collected by readActionSet as JSON pointers, which the locator turns into line and column in the
// original text.
std::shared_ptr<InputActionAsset> InputActionAsset::parse(std::string_view text, const std::filesystem::path& file,
                                                          std::vector<std::string>& errors) {
  json doc;
  std::string syntax;
  if (!parseDataText(text, file, doc, syntax)) {
    errors.push_back(syntax);
    return nullptr;
  }
  JsonLocator where(text);
  const std::size_t errorsBefore = errors.size();
  auto fail = [&](const std::string& pointer, const std::string& msg) {
    TextPosition at = where.find(pointer);
    errors.push_back(fmt::format("{}:{}:{}: {}: {}", file.string(), at.line, at.column, pointer, msg));
  };
  try {
    return readActionSet(doc, fail, errorsBefore, errors);
  } catch (const json::exception& e) {  // a value read without its type checked
    fail("/", jsonLibraryDetail(e.what()));
    return nullptr;
  }
}

// Joins the parse errors with newlines into the single string the caller receives. If the file
// cannot be read, it returns before parsing, so no parse errors are added.
std::shared_ptr<InputActionAsset> InputActionAsset::loadAsset(World&, const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (!readTextFile(file, text, error)) return nullptr;
  std::vector<std::string> errors;
  auto asset = parse(text, file, errors);
  if (!asset) {
    error.clear();
    for (std::size_t i = 0; i < errors.size(); ++i) error += (i ? "\n" : "") + errors[i];
  }
  return asset;
}

// Actions -------------------------------------------------------------------------

InputAction::InputAction(InputActionMap& map, const InputActionAsset::Action& data) : map_(map), data_(data) {}

// Does nothing when already enabled, so a repeated call neither resets an action in progress nor
// makes a held button wait again.
void InputAction::enable() {
  if (enabled()) return;
  phase_ = InputActionPhase::Waiting;
  value_ = glm::vec2(0);
  // A button already held when its action is enabled waits for a fresh press.
  freshlyEnabled_ = true;
}

// Cancels while the action still counts as enabled, then sets Disabled. A canceled listener that
// calls enable() therefore has no effect, because the phase is overwritten afterwards. Ending a
// scripted hold here lets devices drive the action once it is enabled again.
void InputAction::disable() {
  if (!enabled()) return;
  if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
    value_ = glm::vec2(0);
    releasedFrame_ = currentFrame();
    enter(InputActionPhase::Canceled, glm::vec2(0), currentTime());
  }
  phase_ = InputActionPhase::Disabled;
  value_ = glm::vec2(0);
  scripted_ = false;
}

long InputAction::currentFrame() const { return map_.set().world().time().frameCount; }
double InputAction::currentTime() const { return map_.set().world().time().unscaledTime; }
// The frame queries compare a stored frame number with the current one, so they turn false by
// themselves on the next frame and need no reset step.
bool InputAction::wasPressedThisFrame() const { return pressedFrame_ == currentFrame(); }
bool InputAction::wasReleasedThisFrame() const { return releasedFrame_ == currentFrame(); }
bool InputAction::triggered() const { return performedFrame_ == currentFrame(); }

// Stores the phase before emitting, so listeners that query the action see the new phase. A
// listener may change it again, so callers must not assume it still equals `phase` on return.
void InputAction::enter(InputActionPhase phase, glm::vec2 value, double time) {
  phase_ = phase;
  InputActionContext ctx{this, phase, value, time};
  switch (phase) {
    case InputActionPhase::Started: started.emit(ctx); break;
    case InputActionPhase::Performed: performed.emit(ctx); break;
    case InputActionPhase::Canceled: canceled.emit(ctx); break;
    default: break;
  }
}

// The strongest binding wins by length; values are not summed. With a held key (1, 0) and a mouse
// delta of (3, 4), the result is (3, 4). On a tie the earlier binding stays, as the comparison is
// strict.
glm::vec2 InputAction::readBindings(const Input& input, const Devices& devices) const {
  glm::vec2 best(0);
  auto consider = [&](glm::vec2 v) {
    if (glm::dot(v, v) > glm::dot(best, best)) best = v;
  };
  auto key = [&](const std::string& name) { return name != "None" && input.getKey(name); };
  for (const InputBinding& b : data_.bindings) {
    switch (b.kind) {
      case InputBinding::Kind::Key:
        if (devices.keyboard && key(b.key)) consider({1, 0});
        break;
      case InputBinding::Kind::MouseButton:
        if (devices.mouse && input.getMouseButton(b.button)) consider({1, 0});
        break;
      case InputBinding::Kind::MouseDelta:
        if (devices.mouse) consider(input.mouseDelta());
        break;
      case InputBinding::Kind::Keys2D: {
        if (!devices.keyboard) break;
        // Opposite keys cancel out: left and right together give x = 0. Up and right give (1, 1),
        // which is scaled to about (0.71, 0.71). The length check avoids dividing by zero when
        // nothing is held or everything cancels.
        glm::vec2 v((key(b.right) ? 1.f : 0.f) - (key(b.left) ? 1.f : 0.f), (key(b.up) ? 1.f : 0.f) - (key(b.down) ? 1.f : 0.f));
        const float len = glm::length(v);
        if (len > 0) v /= len;  // diagonals stay inside the unit circle
        consider(v);
        break;
      }
    }
  }
  return best;
}

// Tells a press made in this very frame from a button that was already down. Mouse movement has no
// press edge, so it never counts.
bool InputAction::pressedThisFrame(const Input& input, const Devices& devices) const {
  auto key = [&](const std::string& name) { return devices.keyboard && name != "None" && input.getKeyDown(name); };
  for (const InputBinding& b : data_.bindings) {
    switch (b.kind) {
      case InputBinding::Kind::Key:
        if (key(b.key)) return true;
        break;
      case InputBinding::Kind::MouseButton:
        if (devices.mouse && input.getMouseButtonDown(b.button)) return true;
        break;
      case InputBinding::Kind::MouseDelta: break;
      case InputBinding::Kind::Keys2D:
        if (key(b.up) || key(b.down) || key(b.left) || key(b.right)) return true;
        break;
    }
  }
  return false;
}

// Emits on changes against the stored phase and value, so a steady input is silent. `previous` and
// `active` are taken first because value_ and phase_ are overwritten below.
void InputAction::transition(glm::vec2 v) {
  const double time = currentTime();
  const long frame = currentFrame();
  const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  const glm::vec2 previous = value_;
  switch (data_.type) {
    case InputActionType::Button: {
      // Input is reduced to on or off at length 0.5, so listeners get (1, 0) or (0, 0) whatever
      // the binding's direction was.
      const bool pressed = glm::length(v) >= 0.5f;
      value_ = pressed ? glm::vec2(1, 0) : glm::vec2(0);
      if (pressed && !active) {
        pressedFrame_ = performedFrame_ = frame;
        enter(InputActionPhase::Started, value_, time);
        // A started listener may have disabled the action, which already canceled it; sending
        // performed then would mark a disabled action as performed again.
        if (phase_ == InputActionPhase::Started) enter(InputActionPhase::Performed, value_, time);
      } else if (!pressed && active) {
        releasedFrame_ = frame;
        enter(InputActionPhase::Canceled, value_, time);
        // Canceled lasts just for the emission. The check keeps Disabled in place if a listener
        // disabled the action meanwhile.
        if (phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
      }
      break;
    }
    case InputActionType::Value: {
      value_ = v;
      // Any non-zero value counts, without the 0.5 threshold of buttons. Going (0, 0), (1, 0), (1,
      // 0), (0, 1), (0, 0) gives started and performed, nothing, performed, then canceled.
      const bool actuated = v != glm::vec2(0);
      if (actuated && !active) {
        pressedFrame_ = performedFrame_ = frame;
        enter(InputActionPhase::Started, v, time);
        if (phase_ == InputActionPhase::Started) enter(InputActionPhase::Performed, v, time);
      } else if (actuated && v != previous) {
        performedFrame_ = frame;
        enter(InputActionPhase::Performed, v, time);
      } else if (!actuated && active) {
        releasedFrame_ = frame;
        enter(InputActionPhase::Canceled, v, time);
        if (phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
      }
      break;
    }
    case InputActionType::PassThrough:
      value_ = v;
      // Each change is passed on as performed, without started or canceled. The return to zero is
      // also sent as performed, and the phase then falls back to Waiting.
      if (v != previous) {
        performedFrame_ = frame;
        enter(InputActionPhase::Performed, v, time);
        if (phase_ == InputActionPhase::Performed && v == glm::vec2(0)) phase_ = InputActionPhase::Waiting;
      }
      break;
  }
}

// Leaves the action alone while a script holds it. The check for buttons held since before
// enabling runs on the first evaluation after enable(); Value and PassThrough actions skip it and
// respond to held input at once.
void InputAction::evaluate(const Input& input, const Devices& devices) {
  if (!enabled() || scripted_) return;
  glm::vec2 v = readBindings(input, devices);
  if (freshlyEnabled_) {
    freshlyEnabled_ = false;
    // A press made in the same frame as the enabling is a fresh one and goes through; a button
    // that was merely still down is ignored until released.
    if (data_.type == InputActionType::Button && glm::length(v) >= 0.5f && !pressedThisFrame(input, devices)) {
      heldAtEnable_ = true;
      return;
    }
  }
  if (heldAtEnable_) {
    // Uses the same 0.5 threshold as the button transition, so the wait ends exactly when the
    // input would read as released.
    if (glm::length(v) >= 0.5f) return;
    heldAtEnable_ = false;
  }
  transition(v);
}

// Ignored while disabled. Started and Performed set the scripted hold, which evaluate respects;
// Canceled lifts it, after which the devices are read again.
void InputAction::applyScripted(InputActionPhase phase, glm::vec2 v) {
  if (!enabled()) return;
  const double time = currentTime();
  const long frame = currentFrame();
  const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  // A scripted button press without a value reads as pressed.
  if (data_.type == InputActionType::Button && v == glm::vec2(0)) v = {1, 0};
  switch (phase) {
    case InputActionPhase::Started:
      scripted_ = true;
      value_ = v;
      pressedFrame_ = frame;
      enter(InputActionPhase::Started, v, time);
      break;
    case InputActionPhase::Performed:
      scripted_ = true;
      value_ = v;
      // Performed on an idle action sends started first, so listeners see the same order as with a
      // real press. On an active one it sends performed alone.
      if (!active) {
        pressedFrame_ = frame;
        enter(InputActionPhase::Started, v, time);
        if (phase_ != InputActionPhase::Started) break;  // a listener disabled it
      }
      performedFrame_ = frame;
      enter(InputActionPhase::Performed, v, time);
      break;
    case InputActionPhase::Canceled:
      scripted_ = false;
      value_ = glm::vec2(0);
      // Without an active phase there is nothing to cancel for listeners; the call then just ends
      // the hold and clears the value.
      if (active) {
        releasedFrame_ = frame;
        enter(InputActionPhase::Canceled, value_, time);
        if (phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
      }
      break;
    default: break;
  }
}

// Maps and sets -------------------------------------------------------------------

InputActionMap::InputActionMap(InputActionSet& set, const InputActionAsset::Map& data) : set_(set), data_(data) {
  // Actions live behind unique_ptr, so pointers from findAction stay valid for the map's lifetime.
  // Each keeps a reference to its entry in the asset, which the owning set must keep alive.
  for (auto& a : data_.actions) actions_.push_back(std::make_unique<InputAction>(*this, a));
}

InputAction* InputActionMap::findAction(std::string_view name) const {
  for (auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

void InputActionMap::enable() {
  for (auto& a : actions_) a->enable();
}
void InputActionMap::disable() {
  for (auto& a : actions_) a->disable();
}
// True as soon as one action is enabled, even if it was enabled on its own; a map without actions
// is never enabled.
bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a->enabled(); });
}

InputActionSet::InputActionSet(World& world, std::shared_ptr<const InputActionAsset> asset)
    : world_(world), asset_(std::move(asset)) {
  // A null asset gives a set without maps: lookups return null, and enable and disable do nothing.
  if (asset_)
    for (auto& m : asset_->maps) maps_.push_back(std::make_unique<InputActionMap>(*this, m));
}

InputActionMap* InputActionSet::findMap(std::string_view name) const {
  for (auto& m : maps_)
    if (m->name() == name) return m.get();
  return nullptr;
}

// "UI/Click" searches just the map "UI" and gives null if either part is unknown. A name without a
// slash takes the first match in the data file's map order, so an action name shared by several
// maps needs the qualified form.
InputAction* InputActionSet::findAction(std::string_view name) const {
  const auto slash = name.find('/');
  if (slash != std::string_view::npos) {
    InputActionMap* m = findMap(name.substr(0, slash));
    return m ? m->findAction(name.substr(slash + 1)) : nullptr;
  }
  for (auto& m : maps_)
    if (InputAction* a = m->findAction(name)) return a;
  return nullptr;
}

void InputActionSet::enable() {
  for (auto& m : maps_) m->enable();
}
void InputActionSet::disable() {
  for (auto& m : maps_) m->disable();
}
bool InputActionSet::enabled() const {
  return std::any_of(maps_.begin(), maps_.end(), [](auto& m) { return m->enabled(); });
}

// Callback registry ---------------------------------------------------------------

namespace {
// The table is a function-local static because SAVIA_ACTION_CALLBACK registers during static
// initialisation, whose order across source files is not fixed. It is built on first use,
// whichever registration comes first.
std::map<std::pair<const TypeInfo*, std::string>, ActionCallbackFn, std::less<>>& callbacks() {
  static std::map<std::pair<const TypeInfo*, std::string>, ActionCallbackFn, std::less<>> table;
  return table;
}
}  // namespace

// The result is constant so that the macro can initialise a static with it. Registering the same
// type and name again replaces the earlier function.
bool registerActionCallback(const TypeInfo& type, std::string name, ActionCallbackFn fn) {
  callbacks()[{&type, std::move(name)}] = fn;
  return true;
}

// The key is the address of the TypeInfo plus the name, so a callback registered for a base type
// is not found through a derived one. Returns null when nothing matches.
ActionCallbackFn findActionCallback(const TypeInfo& type, std::string_view name) {
  auto it = callbacks().find(std::make_pair(&type, std::string(name)));
  return it == callbacks().end() ? nullptr : it->second;
}

}  // namespace savia
