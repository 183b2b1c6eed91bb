// Animator controllers, in order:
//   - lookups on a loaded controller (states, parameters, clips, lengths);
//   - the file reader: parameters, clips, layers with their states, transitions
//     and conditions, every error collected with its line;
//   - loading a controller asset from its file.
#include "platform/animation/animator_controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"

namespace savia {

using json = nlohmann::json;

// Exact, case-sensitive search that returns the position in states, or -1. The reader refuses a
// second state of the same name, so the first match is the only one.
int AnimatorLayer::findState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// The returned index is also the slot of the parameter's value in an Animator, so the order of
// parameters_ must not change after loading.
int AnimatorController::findParameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findClip(std::string_view n) const {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == n) return static_cast<int>(i);
  return -1;
}

// A state without a clip counts as one second long, so an exit time of 0.5 on it means half a
// second and dividing by the length works.
float AnimatorController::stateLength(const AnimatorState& s) const {
  return s.clip >= 0 ? clips_[static_cast<std::size_t>(s.clip)].length : 1.f;
}

// A state without a clip does not loop, so its exit time, once passed, stays reached.
bool AnimatorController::stateLoops(const AnimatorState& s) const {
  return s.clip >= 0 && clips_[static_cast<std::size_t>(s.clip)].loop;
}

namespace {

// Words for the "got ..." half of an error message. Integers, unsigned integers and floats are
// separate kinds in the library and share the default branch.
std::string typeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

const char* parameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
  }
  return "?";
}

}  // namespace

// Errors in the same form as scene files: "file:line:column: /pointer: message".
class ControllerErrors {
 public:
  ControllerErrors(std::filesystem::path file, std::string_view text) : file_(std::move(file)), locator_(text) {}
  // The pointer is looked up in the original text to get line and column. An empty pointer means
  // the whole document and is printed as "/".
  void error(const std::string& pointer, const std::string& message) {
    TextPosition at = locator_.find(pointer);
    errors_.push_back(fmt::format("{}:{}:{}: {}: {}", file_.string(), at.line, at.column,
                                  pointer.empty() ? "/" : pointer, message));
  }
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::filesystem::path file_;
  JsonLocator locator_;
  std::vector<std::string> errors_;
};

// Reads one controller file into an AnimatorController, collecting every
// error (with its line) rather than stopping at the first.
class ControllerReader {
 public:
  // Both references belong to parse() and outlive the reader, which exists for a single statement
  // there.
  ControllerReader(ControllerErrors& ctx, AnimatorController& out) : ctx_(ctx), out_(out) {}

  // Fills the controller even after an error, so one run can report several mistakes. Callers must
  // look at ctx_.ok() before using the result.
  void read(const json& doc) {
    if (!doc.is_object()) return ctx_.error("", "an animation controller is an object with \"parameters\", \"clips\" and \"layers\"");
    checkKeys(doc, "", {"parameters", "clips", "layers"});
    // Parameters and clips come before the layers, because states look up clips and conditions
    // look up parameters by name while they are read. In the other order those lookups would fail.
    if (doc.contains("parameters")) parameters(doc["parameters"], "/parameters");
    if (doc.contains("clips")) clips(doc["clips"], "/clips");
    if (!doc.contains("layers")) return ctx_.error("", "an animation controller needs a \"layers\" array");
    const json& layers = doc["layers"];
    if (!layers.is_array() || layers.empty())
      return ctx_.error("/layers", "expected a non-empty array of layers, got " + typeName(layers));
    std::set<std::string> names;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      std::string at = "/layers/" + std::to_string(i);
      layer(layers[i], at);
      if (!out_.layers_.empty() && !names.insert(out_.layers_.back().name).second)
        ctx_.error(at + "/name", fmt::format("the layer name \"{}\" is used twice", out_.layers_.back().name));
    }
  }

 private:
  // Reports keys outside the allowed list, so a misspelt optional key such as "exittime" is an
  // error and not silently ignored. Reading goes on afterwards.
  void checkKeys(const json& v, const std::string& at, std::initializer_list<const char*> allowed) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == k;
      // The key is escaped because "/" and "~" have a meaning of their own in a JSON pointer.
      if (!known) ctx_.error(at + "/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
    }
  }

  // Writes to out only on success, so a default the caller put there survives a bad value. The
  // type test comes first, since get<std::string>() throws on other types.
  bool text(const json& v, const std::string& at, std::string& out) {
    if (!v.is_string() || v.get<std::string>().empty()) {
      ctx_.error(at, "expected a non-empty text, got " + typeName(v));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  // Accepts whole and fractional numbers alike and, like text(), leaves out unchanged on failure.
  bool number(const json& v, const std::string& at, float& out) {
    if (!v.is_number()) {
      ctx_.error(at, "expected a number, got " + typeName(v));
      return false;
    }
    out = v.get<float>();
    return true;
  }

  // Entries without a usable name or type are reported and dropped, and reading continues with the
  // next one.
  void parameters(const json& list, const std::string& at) {
    if (!list.is_array()) return ctx_.error(at, "expected an array of parameters, got " + typeName(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& p = list[i];
      std::string here = at + "/" + std::to_string(i);
      if (!p.is_object()) {
        ctx_.error(here, "expected a parameter object, got " + typeName(p));
        continue;
      }
      checkKeys(p, here, {"name", "type", "default"});
      AnimatorParameter param;
      if (!p.contains("name")) {
        ctx_.error(here, "every parameter needs a \"name\"");
        continue;
      }
      if (!text(p["name"], here + "/name", param.name)) continue;
      // Names must be unique across all types, because findParameter() looks at the name alone.
      if (out_.findParameter(param.name) >= 0) {
        ctx_.error(here + "/name", fmt::format("the parameter \"{}\" is declared twice", param.name));
        continue;
      }
      std::string type;
      if (!p.contains("type")) {
        ctx_.error(here, fmt::format("the parameter \"{}\" needs a \"type\" (bool, trigger, float or int)", param.name));
        continue;
      }
      if (!text(p["type"], here + "/type", type)) continue;
      if (type == "bool")
        param.type = AnimatorParameterType::Bool;
      else if (type == "trigger")
        param.type = AnimatorParameterType::Trigger;
      else if (type == "float")
        param.type = AnimatorParameterType::Float;
      else if (type == "int")
        param.type = AnimatorParameterType::Int;
      else {
        ctx_.error(here + "/type", fmt::format("unknown parameter type \"{}\" (bool, trigger, float or int)", type));
        continue;
      }
      if (p.contains("default")) {
        const json& d = p["default"];
        const std::string dat = here + "/default";
        // The default must match the declared type. After a bad one the parameter is still added,
        // so conditions that use it do not raise a second, misleading error.
        switch (param.type) {
          case AnimatorParameterType::Bool:
          case AnimatorParameterType::Trigger:
            if (!d.is_boolean())
              ctx_.error(dat, "expected true or false, got " + typeName(d));
            else
              param.defaultBool = d.get<bool>();
            break;
          case AnimatorParameterType::Float:
            number(d, dat, param.defaultFloat);
            break;
          case AnimatorParameterType::Int:
            // 2.0 is refused here, as the library stores it as a float and not as an integer.
            if (!d.is_number_integer())
              ctx_.error(dat, "expected a whole number, got " + typeName(d));
            else if (d.get<long long>() < INT32_MIN || d.get<long long>() > INT32_MAX)
              ctx_.error(dat, "the number does not fit in 32 bits");
            else
              param.defaultInt = static_cast<int>(d.get<long long>());
            break;
        }
      }
      out_.parameters_.push_back(std::move(param));
    }
  }

  // Clips are keyed by name, and the library walks an object in sorted key order, so clip indices
  // need not follow the file. States refer to clips by name, which makes the order harmless.
  void clips(const json& map, const std::string& at) {
    if (!map.is_object()) return ctx_.error(at, "expected an object of clip names to {\"length\", \"loop\"}, got " + typeName(map));
    for (auto it = map.begin(); it != map.end(); ++it) {
      std::string here = at + "/" + escapePointerToken(it.key());
      const json& c = it.value();
      AnimationClipInfo clip;
      clip.name = it.key();
      if (clip.name.empty()) {
        ctx_.error(here, "a clip needs a non-empty name");
        continue;
      }
      // {"Idle": 1.5} is a clip of 1.5 s that keeps the default loop setting.
      if (c.is_number()) {  // shorthand: just the length
        clip.length = c.get<float>();
      } else if (c.is_object()) {
        checkKeys(c, here, {"length", "loop"});
        if (!c.contains("length")) {
          ctx_.error(here, fmt::format("the clip \"{}\" needs a \"length\" in seconds", clip.name));
          continue;
        }
        if (!number(c["length"], here + "/length", clip.length)) continue;
        if (c.contains("loop")) {
          if (!c["loop"].is_boolean())
            ctx_.error(here + "/loop", "expected true or false, got " + typeName(c["loop"]));
          else
            clip.loop = c["loop"].get<bool>();
        }
      } else {
        ctx_.error(here, "expected {\"length\": seconds, \"loop\": bool}, got " + typeName(c));
        continue;
      }
      // Animator divides by this length, so 0 and negative values must not get through. The test
      // runs on the converted float: 1e-50 has already become 0 here and is refused too.
      if (!(clip.length > 0)) {
        // The long form points at its "length" key; the shorthand has no such key, so the entry
        // itself is named.
        ctx_.error(here + (c.is_object() ? "/length" : ""), fmt::format("the clip \"{}\" must last more than 0 seconds", clip.name));
        continue;
      }
      out_.clips_.push_back(std::move(clip));
    }
  }

  // Reads the states first and the transitions last, so a transition may name a state declared
  // further down the list.
  void layer(const json& v, const std::string& at) {
    if (!v.is_object()) return ctx_.error(at, "expected a layer object, got " + typeName(v));
    checkKeys(v, at, {"name", "defaultState", "states", "transitions"});
    AnimatorLayer L;
    // The name used when none is given. Two unnamed layers therefore clash and are reported as a
    // repeated name.
    L.name = "Base Layer";
    if (v.contains("name")) text(v["name"], at + "/name", L.name);
    if (!v.contains("states") || !v["states"].is_array() || v["states"].empty()) {
      ctx_.error(v.contains("states") ? at + "/states" : at, "a layer needs a non-empty \"states\" array");
      // Stored even without states, so that read() checks this layer's own name.
      out_.layers_.push_back(std::move(L));
      return;
    }
    const json& states = v["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
      const json& s = states[i];
      std::string here = at + "/states/" + std::to_string(i);
      if (!s.is_object()) {
        ctx_.error(here, "expected a state object, got " + typeName(s));
        continue;
      }
      checkKeys(s, here, {"name", "clip", "speed"});
      AnimatorState st;
      if (!s.contains("name")) {
        ctx_.error(here, "every state needs a \"name\"");
        continue;
      }
      if (!text(s["name"], here + "/name", st.name)) continue;
      // In "from", "*" means any state, so a state of that name could not be told apart.
      if (st.name == "*") {
        ctx_.error(here + "/name", "\"*\" stands for any state and cannot name one");
        continue;
      }
      if (L.findState(st.name) >= 0) {
        ctx_.error(here + "/name", fmt::format("the state \"{}\" is declared twice in this layer", st.name));
        continue;
      }
      if (s.contains("clip")) {
        std::string clip;
        if (text(s["clip"], here + "/clip", clip)) {
          // On failure the index is -1, the same as for a state without a clip, but the recorded
          // error keeps such a controller from being returned.
          st.clip = out_.findClip(clip);
          if (st.clip < 0) ctx_.error(here + "/clip", fmt::format("no clip is named \"{}\" in \"clips\"", clip));
        }
      }
      if (s.contains("speed")) number(s["speed"], here + "/speed", st.speed);
      L.states.push_back(std::move(st));
    }
    // All entries were rejected, so looking up the default state or the transitions would only add
    // follow-on errors.
    if (L.states.empty()) {
      out_.layers_.push_back(std::move(L));
      return;
    }
    // One list per state, in state order. transition() indexes this by "from", and
    // Animator::evaluate() by the current state, so the sizes must match.
    L.stateTransitions.resize(L.states.size());
    if (v.contains("defaultState")) {
      std::string name;
      if (text(v["defaultState"], at + "/defaultState", name)) {
        L.defaultState = L.findState(name);
        if (L.defaultState < 0) {
          ctx_.error(at + "/defaultState", fmt::format("the layer has no state \"{}\"", name));
          // Back to a valid index for the rest of the reading; the error already rules out the
          // result.
          L.defaultState = 0;
        }
      }
    }
    if (v.contains("transitions")) {
      const json& list = v["transitions"];
      if (!list.is_array()) {
        ctx_.error(at + "/transitions", "expected an array of transitions, got " + typeName(list));
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) transition(list[i], at + "/transitions/" + std::to_string(i), L);
      }
    }
    out_.layers_.push_back(std::move(L));
  }

  // Checks one transition completely before storing it. A failed part clears ok and the rest is
  // still checked, so several errors can come from one transition.
  void transition(const json& v, const std::string& at, AnimatorLayer& L) {
    if (!v.is_object()) return ctx_.error(at, "expected a transition object, got " + typeName(v));
    checkKeys(v, at, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    AnimatorTransition t;
    bool ok = true;
    // Resolves "from" or "to" to a state index of this layer. It captures by reference, so a
    // failure inside also clears ok for the whole transition.
    auto stateRef = [&](const char* key, bool allowAny, int& out) {
      if (!v.contains(key)) {
        ctx_.error(at, fmt::format("a transition needs \"{}\"", key));
        ok = false;
        return;
      }
      std::string name;
      if (!text(v[key], at + "/" + key, name)) {
        ok = false;
        return;
      }
      // -1 marks "any state" and sends the transition to the shared list at the end. It is allowed
      // for "from" only; "*" as a target is looked up like a name and reported as unknown.
      if (allowAny && name == "*") {
        out = -1;
        return;
      }
      out = L.findState(name);
      if (out < 0) {
        ctx_.error(at + "/" + key, fmt::format("the layer has no state \"{}\"", name));
        ok = false;
      }
    };
    stateRef("from", true, t.from);
    stateRef("to", false, t.to);
    // An explicit null means the same as leaving the key out: no exit time at all, which differs
    // from 0.
    if (v.contains("exitTime") && !v["exitTime"].is_null()) {
      float e = 0;
      if (number(v["exitTime"], at + "/exitTime", e)) {
        // Values above 1 are valid: 2.5 means two and a half plays of the state.
        if (e < 0) {
          ctx_.error(at + "/exitTime", "the exit time is a normalised time, 0 or more");
          ok = false;
        }
        t.exitTime = e;
      } else {
        ok = false;
      }
    }
    if (v.contains("duration")) {
      if (number(v["duration"], at + "/duration", t.duration) && t.duration < 0) {
        ctx_.error(at + "/duration", "the duration cannot be negative");
        ok = false;
      }
    }
    if (v.contains("offset")) {
      // The offset is where the target state starts: 0.25 enters a clip of 2 s at 0.5 s.
      if (number(v["offset"], at + "/offset", t.offset) && t.offset < 0) {
        ctx_.error(at + "/offset", "the offset is a normalised time, 0 or more");
        ok = false;
      }
    }
    if (v.contains("canTransitionToSelf")) {
      if (!v["canTransitionToSelf"].is_boolean()) {
        ctx_.error(at + "/canTransitionToSelf", "expected true or false, got " + typeName(v["canTransitionToSelf"]));
        ok = false;
      } else {
        t.canTransitionToSelf = v["canTransitionToSelf"].get<bool>();
      }
    }
    if (v.contains("conditions")) {
      const json& list = v["conditions"];
      if (!list.is_array()) {
        ctx_.error(at + "/conditions", "expected an array of conditions, got " + typeName(list));
        ok = false;
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
          AnimatorCondition c;
          // A rejected condition clears ok as well. Dropping it alone would leave a transition
          // that fires more easily than the file says.
          if (condition(list[i], at + "/conditions/" + std::to_string(i), c))
            t.conditions.push_back(c);
          else
            ok = false;
        }
      }
    }
    // ok is tested first, so a transition whose only condition was rejected does not get this
    // second message.
    if (ok && t.conditions.empty() && !t.exitTime) {
      ctx_.error(at, "a transition without conditions needs an \"exitTime\" (it would fire every frame)");
      ok = false;
    }
    if (!ok) return;
    // File order is kept within each list, and Animator::evaluate() takes the first match, so the
    // order in the file is the priority.
    if (t.from < 0)
      L.anyStateTransitions.push_back(std::move(t));
    else
      L.stateTransitions[static_cast<std::size_t>(t.from)].push_back(std::move(t));
  }

  // Fills c and returns true only when parameter, mode and value fit together. Animator relies on
  // this: it uses the parameter index without a range check.
  bool condition(const json& v, const std::string& at, AnimatorCondition& c) {
    if (!v.is_object()) {
      ctx_.error(at, "expected a condition object, got " + typeName(v));
      return false;
    }
    checkKeys(v, at, {"parameter", "mode", "value"});
    std::string name;
    if (!v.contains("parameter")) {
      ctx_.error(at, "a condition needs a \"parameter\"");
      return false;
    }
    if (!text(v["parameter"], at + "/parameter", name)) return false;
    c.parameter = out_.findParameter(name);
    if (c.parameter < 0) {
      ctx_.error(at + "/parameter", fmt::format("no parameter is named \"{}\"", name));
      return false;
    }
    // The declared type decides which modes are allowed and how the value is read.
    const AnimatorParameterType type = out_.parameters_[static_cast<std::size_t>(c.parameter)].type;
    std::string mode;
    if (v.contains("mode")) {
      if (!text(v["mode"], at + "/mode", mode)) return false;
    } else if (type == AnimatorParameterType::Trigger) {
      mode = "set";
    } else {
      ctx_.error(at, fmt::format("the condition on \"{}\" needs a \"mode\"", name));
      return false;
    }
    struct Mode {
      const char* name;
      ConditionMode mode;
      // True for modes that compare with a number; these need a "value", and the others refuse
      // one.
      bool numeric;
    };
    static const Mode kModes[] = {{"true", ConditionMode::True, false},     {"false", ConditionMode::False, false},
                                  {"set", ConditionMode::Set, false},       {"greater", ConditionMode::Greater, true},
                                  {"less", ConditionMode::Less, true},      {"equals", ConditionMode::Equals, true},
                                  {"notEquals", ConditionMode::NotEquals, true}};
    // Points into the static table, so it stays valid after the loop; null means the mode is
    // unknown.
    const Mode* found = nullptr;
    for (const Mode& m : kModes)
      if (mode == m.name) found = &m;
    if (!found) {
      ctx_.error(at + "/mode", fmt::format("unknown condition mode \"{}\"", mode));
      return false;
    }
    c.mode = found->mode;
    bool fits = false;
    // "equals" on a Float must be refused: Animator compares equality through the int slot, which
    // a Float parameter does not fill from setFloat().
    switch (type) {
      case AnimatorParameterType::Bool: fits = c.mode == ConditionMode::True || c.mode == ConditionMode::False; break;
      case AnimatorParameterType::Trigger: fits = c.mode == ConditionMode::Set; break;
      case AnimatorParameterType::Float: fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less; break;
      case AnimatorParameterType::Int: fits = found->numeric; break;
    }
    if (!fits) {
      ctx_.error(at + "/mode", fmt::format("the mode \"{}\" does not apply to the {} parameter \"{}\"", mode,
                                           parameterTypeName(type), name));
      return false;
    }
    if (found->numeric) {
      if (!v.contains("value")) {
        ctx_.error(at, fmt::format("the condition \"{}\" on \"{}\" needs a \"value\"", mode, name));
        return false;
      }
      // Ints are stored exactly in intValue. The code then goes on to number(), so c.value holds
      // the same number as a float, rounded when it is large.
      if (type == AnimatorParameterType::Int) {
        const json& x = v["value"];
        if (!x.is_number_integer()) {
          ctx_.error(at + "/value", "expected a whole number, got " + typeName(x));
          return false;
        }
        const long long n = x.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) {
          ctx_.error(at + "/value", "the number does not fit in 32 bits");
          return false;
        }
        c.intValue = static_cast<int>(n);
      }
      if (!number(v["value"], at + "/value", c.value)) return false;
    } else if (v.contains("value")) {
      ctx_.error(at + "/value", fmt::format("the mode \"{}\" takes no value", mode));
      return false;
    }
    return true;
  }

  ControllerErrors& ctx_;
  AnimatorController& out_;
};

// Turns text into a controller, or returns null with the reasons in error, one per line. The file
// path is used here for messages; the content comes from text alone.
std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, const std::filesystem::path& file,
                                                              std::string& error) {
  json doc;
  // Text that does not parse ends here, as there is no document to check further.
  if (!parseDataText(text, file, doc, error)) return nullptr;
  ControllerErrors ctx(file, text);
  auto out = std::make_shared<AnimatorController>();
  try {
    ControllerReader(ctx, *out).read(doc);
  } catch (const json::exception& e) {  // a value read without its type checked
    // The library's exception does not say which value of the file was being read, so the error is
    // placed on the whole document. Errors collected before it are kept.
    ctx.error("", jsonLibraryDetail(e.what()));
  }
  // A single error discards the whole controller, so the half-filled entries left by the reader do
  // not reach an Animator.
  if (!ctx.ok()) {
    error.clear();
    for (std::size_t i = 0; i < ctx.errors().size(); ++i) error += (i ? "\n" : "") + ctx.errors()[i];
    return nullptr;
  }
  return out;
}

// Reads the file and hands its text to parse(). Null means that either step failed; the path goes
// along so that errors name the file.
std::shared_ptr<AnimatorController> AnimatorController::loadAsset(World&, const std::filesystem::path& file,
                                                                  std::string& error) {
  std::string text;
  if (!readTextFile(file, text, error)) return nullptr;
  return parse(text, file, error);
}

}  // namespace savia
