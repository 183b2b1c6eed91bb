#pragma once
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"
#include "platform/data/asset.h"
#include "platform/data/codecs.h"

namespace savia {

// What a layer is playing right now.
struct AnimatorStateInfo {
  std::string name;          // "" when there is no graph
  float length = 0;          // seconds of the state's clip
  float normalizedTime = 0;  // 1 per full play; keeps growing (loops count up)
  bool loop = false;
  bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

// Plays an AnimatorController: holds its parameter values and one current
// state per layer, evaluated once per frame (after every update()) with the
// scaled frame time times `speed`.
//
// The playback graph is built when the animator is enabled with a controller
// and dropped by releaseGraph(); without a graph the animator keeps its
// parameter values but does not evaluate, and currentState() is empty, until
// it is enabled again (after being disabled) or rebind() is called.
// Unknown parameter or state names are not fatal: each one is logged once per
// animator, as a warning naming it and the object.
class Animator : public Component {
  SAVIA_COMPONENT(Animator)
 public:
  SAVIA_FIELD(Asset<AnimatorController>, controller);
  SAVIA_FIELD(float, speed) = 1;
  SAVIA_FIELD(bool, unscaledTime) = false;  // evaluate with the unscaled frame time (menus)

  // Parameters ---------------------------------------------------------------
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getTrigger(std::string_view name) const;  // set and not yet consumed
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // States -------------------------------------------------------------------
  // Jumps to a state of a layer at once (currentState() shows it right away;
  // it starts advancing with the next frame's evaluation). Without a time,
  // the state that is already playing keeps going; pass 0 to restart it.
  // Unknown names are logged once.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void play(std::string_view stateName, int layer = 0, float normalizedTime = kKeepTime);
  AnimatorStateInfo currentState(int layer = 0) const;
  int layerCount() const;
  // Length in seconds of the controller's clip of that name; 0 when there is
  // no controller or no such clip.
  float clipLength(std::string_view clipName) const;
  bool hasClip(std::string_view clipName) const;

  // Graph --------------------------------------------------------------------
  bool graphValid() const { return graphValid_; }
  void releaseGraph();
  // Rebuilds the graph: every layer back to its default state, parameters to
  // their defaults.
  void rebind();
  // Swaps the controller and rebinds.
  void setController(const Asset<AnimatorController>& c);

  // Advances by `seconds` (already scaled) and fires transitions. Called by
  // the AnimationService each frame; tests drive frames instead.
  void evaluate(float seconds);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
  };
  struct LayerState {
    int state = -1;
    double time = 0;         // seconds into the state (speed applied)
    long enteredFrame = -1;  // a state entered in a frame starts advancing the next one
  };

  const AnimatorController* ctl() const { return controller.get(); }
  int parameterIndex(std::string_view name, AnimatorParameterType type, const char* what) const;
  void warnOnce(const std::string& key, const std::string& message) const;
  void buildGraph();
  void enterState(int layer, int state, float normalizedTime);
  bool conditionsHold(const AnimatorTransition& t) const;
  bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prevNormalized,
                       double normalized) const;
  double normalizedOf(int layer, const LayerState& ls) const;
  void syncController();
  void resetValues();
  std::string where() const;

  std::vector<ParameterValue> values_;
  std::vector<LayerState> layers_;
  const AnimatorController* builtFor_ = nullptr;
  bool graphValid_ = false;
  bool registered_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace savia
