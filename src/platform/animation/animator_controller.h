#pragma once
// Animation controller asset: the parameters, layers, states and transitions
// an Animator evaluates. Loaded from a JSON file (comments allowed):
//
//   {
//     "parameters": [
//       {"name": "isWalking", "type": "bool",    "default": false},
//       {"name": "Recargar",  "type": "trigger"},
//       {"name": "velocidad", "type": "float",   "default": 0},
//       {"name": "arma",      "type": "int",     "default": 0}
//     ],
//     "clips": {                       // name -> length in seconds, loop flag
//       "Idle":    {"length": 1.0, "loop": true},
//       "Explota": {"length": 1.2},    // "loop" defaults to false
//       "Golpe": 0.25                  // just the length
//     },
//     "layers": [                      // layer 0 is the base layer
//       {
//         "name": "Base",
//         "defaultState": "Idle",      // optional: the first state
//         "states": [
//           {"name": "Idle", "clip": "Idle"},
//           {"name": "Boom", "clip": "Explota", "speed": 1.5},   // "speed" defaults to 1
//           {"name": "Vacio"}          // no clip: lasts 1 s, does not loop
//         ],
//         "transitions": [
//           {"from": "Idle", "to": "Boom",
//            "conditions": [{"parameter": "Explota", "mode": "set"}]},
//           {"from": "Boom", "to": "Idle", "exitTime": 1.0},
//           {"from": "*", "to": "Vacio",            // "*": from any state
//            "conditions": [{"parameter": "velocidad", "mode": "greater", "value": 2}],
//            "canTransitionToSelf": false,          // any-state only; default true
//            "duration": 0.25,                      // blending is not simulated: instant
//            "offset": 0}                           // normalised start time in the target
//         ]
//       }
//     ]
//   }
//
// Condition modes by parameter type: bool "true" / "false"; trigger "set"
// (the default for triggers); float "greater" / "less"; int "greater" /
// "less" / "equals" / "notEquals". "value" is required for the numeric modes.
// A transition fires when all its conditions hold and, if it has an
// "exitTime", once the source state's normalised time reached it (for a
// looping state with an exit time below 1: once the current loop reached it).
// Any-state transitions are tested before the current state's own, each list
// in file order; at most one transition fires per layer and frame, and the
// triggers its conditions use are consumed.
//
// Errors name the file, the line and the JSON pointer of the faulty value.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savia {

class World;

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;  // float
  int defaultInt = 0;      // int
  bool defaultBool = false;
};

struct AnimationClipInfo {
  std::string name;
  float length = 1;
  bool loop = false;
};

enum class ConditionMode { True, False, Set, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = -1;  // index into AnimatorController::parameters()
  ConditionMode mode = ConditionMode::True;
  float value = 0;
  int intValue = 0;  // int parameters
};

struct AnimatorTransition {
  int from = -1;  // state index in the layer; -1: any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised time of the source state
  float duration = 0;             // read and kept; transitions are instant
  float offset = 0;               // normalised time the target starts at
  bool canTransitionToSelf = true;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into AnimatorController::clips(); -1: none
  float speed = 1;
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  std::vector<std::vector<AnimatorTransition>> stateTransitions;  // per state
  int findState(std::string_view name) const;  // -1 when missing
};

class AnimatorController {
 public:
  // Asset loading (see Asset<T>): null with `error` set for a bad file.
  static std::shared_ptr<AnimatorController> loadAsset(World& world, const std::filesystem::path& file,
                                                       std::string& error);
  // Same from text; `file` only names the source in errors. Errors are
  // "file:line:column: /json/pointer: message", one per line.
  static std::shared_ptr<AnimatorController> parse(std::string_view text, const std::filesystem::path& file,
                                                   std::string& error);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimationClipInfo>& clips() const { return clips_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  int findParameter(std::string_view name) const;  // -1 when missing
  int findClip(std::string_view name) const;       // -1 when missing
  // Length of the state's clip (1 s for a state without clip).
  float stateLength(const AnimatorState& state) const;
  bool stateLoops(const AnimatorState& state) const;

 private:
  friend class ControllerReader;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimationClipInfo> clips_;
  std::vector<AnimatorLayer> layers_;
};

}  // namespace savia
