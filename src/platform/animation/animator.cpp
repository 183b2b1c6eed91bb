/*
 * Runs an animator controller as a state machine: parameter values are set by name, and evaluate()
 * moves each layer's state forward and fires at most one transition per layer. The values and the
 * layer states are held by index into the controller, so the setters, play() and evaluate() first
 * call syncController(), which starts over when the controller field has changed. Enabling builds
 * the layer states and disabling drops them, while the parameter values survive both.
 */
#include "platform/animation/animator.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/animation/animation_service.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

SAVIA_REGISTER(Animator)

namespace {

// Float sums of frame times land a hair under round values (60 × 1/60 s);
// treat anything that close as reached.
constexpr double kNormalizedEpsilon = 1e-6;

const char* typeWord(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
  }
  return "";
}

}  // namespace

std::string Animator::where() const { return gameObject().path(); }

// The key decides what counts as the same warning. Its prefixes ("p:", "l:", "s:", "#") keep a
// parameter and a state of the same name apart.
void Animator::warnOnce(const std::string& key, const std::string& message) const {
  if (!warned_.insert(key).second) return;
  world().log().warning("Animator on \"{0}\": {1}", where(), message);
}

void Animator::syncController() {
  if (builtFor_ == ctl()) return;
  // The controller was swapped through the field: start over with it.
  builtFor_ = ctl();
  // Values go first: they are stored by parameter index, and the old indices mean nothing in the
  // new controller.
  resetValues();
  // Only a running graph is rebuilt; a released one waits for onEnable() or rebind().
  if (graphValid_) buildGraph();
}

// Leaves one value per parameter, in the controller's order, so an index from findParameter() fits
// both lists. Without a controller the list stays empty.
void Animator::resetValues() {
  values_.clear();
  if (const AnimatorController* c = ctl()) {
    for (const AnimatorParameter& p : c->parameters()) {
      ParameterValue v;
      v.b = p.defaultBool;
      v.f = p.defaultFloat;
      v.i = p.defaultInt;
      values_.push_back(v);
    }
  }
}

// Turns a name into an index usable on values_, or -1 after a warning. A parameter of another type
// counts as missing, so setBool() on a trigger changes nothing.
int Animator::parameterIndex(std::string_view name, AnimatorParameterType type, const char* what) const {
  const AnimatorController* c = ctl();
  if (!c) {
    warnOnce("#nocontroller", fmt::format("no controller is assigned ({} \"{}\" ignored)", what, name));
    return -1;
  }
  int i = c->findParameter(name);
  // The size check matters for the getters, which are const and do not sync: after a swap through
  // the field, the new controller may have more parameters than values_ still holds.
  if (i < 0 || c->parameters()[static_cast<std::size_t>(i)].type != type || static_cast<std::size_t>(i) >= values_.size()) {
    warnOnce(std::string("p:") + std::string(name),
             fmt::format("there is no {} parameter \"{}\"", typeWord(type), name));
    return -1;
  }
  return i;
}

void Animator::setBool(std::string_view name, bool value) {
  syncController();
  if (int i = parameterIndex(name, AnimatorParameterType::Bool, "setBool"); i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::getBool(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameterType::Bool, "getBool");
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

// Triggers share the bool slot. The value stays set until a transition with a Set condition on it
// fires or resetTrigger() is called.
void Animator::setTrigger(std::string_view name) {
  syncController();
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "setTrigger"); i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
  syncController();
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "resetTrigger"); i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

bool Animator::getTrigger(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameterType::Trigger, "getTrigger");
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::setFloat(std::string_view name, float value) {
  syncController();
  if (int i = parameterIndex(name, AnimatorParameterType::Float, "setFloat"); i >= 0) values_[static_cast<std::size_t>(i)].f = value;
}

float Animator::getFloat(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameterType::Float, "getFloat");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.f;
}

void Animator::setInteger(std::string_view name, int value) {
  syncController();
  if (int i = parameterIndex(name, AnimatorParameterType::Int, "setInteger"); i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

int Animator::getInteger(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameterType::Int, "getInteger");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

// A quiet test: unlike the getters it logs nothing for an unknown name, and it ignores the type.
bool Animator::hasParameter(std::string_view name) const { return ctl() && ctl()->findParameter(name) >= 0; }

// Puts each layer in its default state at time 0 and leaves the parameter values alone. A layer
// without states keeps state -1, which evaluate() and currentState() skip.
void Animator::buildGraph() {
  const AnimatorController* c = ctl();
  layers_.clear();
  graphValid_ = c != nullptr;
  if (!c) return;
  layers_.resize(c->layers().size());
  for (std::size_t l = 0; l < layers_.size(); ++l)
    if (!c->layers()[l].states.empty()) enterState(static_cast<int>(l), c->layers()[l].defaultState, 0);
}

void Animator::enterState(int layer, int state, float normalizedTime) {
  const AnimatorController* c = ctl();
  LayerState& ls = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState& s = c->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  ls.state = state;
  // Time is kept in seconds: a normalised 0.5 in a clip of 1.5 s gives 0.75.
  ls.time = static_cast<double>(normalizedTime) * c->stateLength(s);
  // Marks the frame so that evaluate() does not advance the new state by a frame time that passed
  // before it was entered.
  ls.enteredFrame = gameObject().world().time().frameCount;
}

// Needs a layer with a current state (0 or more). The reader rejects clips of 0 seconds and a
// state without a clip counts as 1 s, so the division has a positive divisor.
double Animator::normalizedOf(int layer, const LayerState& ls) const {
  const AnimatorState& s = ctl()->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
  return ls.time / ctl()->stateLength(s);
}

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
  syncController();
  const AnimatorController* c = ctl();
  if (!c) return warnOnce("#nocontroller", fmt::format("no controller is assigned (play \"{}\" ignored)", stateName));
  if (!graphValid_) return warnOnce("#nograph", fmt::format("the animation graph is not running (play \"{}\" ignored)", stateName));
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size())
    return warnOnce(fmt::format("l:{}", layer), fmt::format("there is no layer {} (play \"{}\" ignored)", layer, stateName));
  int s = c->layers()[static_cast<std::size_t>(layer)].findState(stateName);
  if (s < 0)
    return warnOnce(fmt::format("s:{}:{}", layer, stateName),
                    fmt::format("layer {} has no state \"{}\"", c->layers()[static_cast<std::size_t>(layer)].name, stateName));
  LayerState& ls = layers_[static_cast<std::size_t>(layer)];
  // Negative infinity is the "keep going" default, so calling play() each frame with the same
  // state does not restart it. For a different state it means the start.
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    if (ls.state == s) return;
    normalizedTime = 0;
  }
  // Other negative times are clamped to the start of the state.
  enterState(layer, s, std::max(0.f, normalizedTime));
}

AnimatorStateInfo Animator::currentState(int layer) const {
  AnimatorStateInfo info;
  const AnimatorController* c = ctl();
  // With the controller swapped but not yet synced, layers_ still holds indices of the old one, so
  // the answer is the empty info.
  if (!graphValid_ || !c || builtFor_ != c || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return info;
  const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
  if (ls.state < 0) return info;
  const AnimatorState& s = c->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
  info.name = s.name;
  info.length = c->stateLength(s);
  info.loop = c->stateLoops(s);
  info.normalizedTime = static_cast<float>(normalizedOf(layer, ls));
  return info;
}

// Counts the controller's layers, not the running ones, so it also answers while the graph is
// released.
int Animator::layerCount() const { return ctl() ? static_cast<int>(ctl()->layers().size()) : 0; }

float Animator::clipLength(std::string_view clipName) const {
  const AnimatorController* c = ctl();
  if (!c) return 0;
  int i = c->findClip(clipName);
  return i < 0 ? 0.f : c->clips()[static_cast<std::size_t>(i)].length;
}

bool Animator::hasClip(std::string_view clipName) const { return ctl() && ctl()->findClip(clipName) >= 0; }

void Animator::releaseGraph() {
  graphValid_ = false;
  layers_.clear();
}

// Recording the controller before resetting keeps the next syncController() from starting over a
// second time.
void Animator::rebind() {
  builtFor_ = ctl();
  resetValues();
  if (isActiveAndEnabled())
    buildGraph();
  else
    releaseGraph();  // built again when enabled
}

void Animator::setController(const Asset<AnimatorController>& c) {
  controller = c;
  rebind();
}

// Conditions are joined by "and"; an empty list holds, which leaves the decision to the exit time.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = values_[static_cast<std::size_t>(c.parameter)];
    // Greater and Less serve both number types. Ints are compared as ints because a float cannot
    // tell 16777217 from 16777216.
    const bool isInt = ctl()->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Int;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::True:
      case ConditionMode::Set: ok = v.b; break;
      case ConditionMode::False: ok = !v.b; break;
      case ConditionMode::Greater: ok = isInt ? v.i > c.intValue : v.f > c.value; break;
      case ConditionMode::Less: ok = isInt ? v.i < c.intValue : v.f < c.value; break;
      // Equality reads the int slot only; the reader lets these two modes through for Int
      // parameters alone.
      case ConditionMode::Equals: ok = v.i == c.intValue; break;
      case ConditionMode::NotEquals: ok = v.i != c.intValue; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Says whether the step from prev to now, both in normalised time, satisfies the transition's exit
// time. Without an exit time the conditions alone decide.
bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double now) const {
  if (!t.exitTime) return true;
  const double e = *t.exitTime;
  // A plain threshold that stays reached once passed. On a looping state an exit time of 2 waits
  // for two full loops.
  if (!ctl()->stateLoops(s) || e >= 1) return now >= e - kNormalizedEpsilon;
  // A looping state offers its exit point once per loop.
  const double frac = now - std::floor(now + kNormalizedEpsilon);
  const double prevFrac = prev - std::floor(prev + kNormalizedEpsilon);
  const bool wrapped = std::floor(now + kNormalizedEpsilon) > std::floor(prev + kNormalizedEpsilon);
  // With e = 0.75, a step to 0.8 is past the point in this loop. A step from 0.7 to 1.1 jumps over
  // it: the fraction is now 0.1, but the loop wrapped and the previous fraction was still below
  // 0.75.
  return frac >= e - kNormalizedEpsilon || (wrapped && prevFrac < e);
}

void Animator::evaluate(float seconds) {
  syncController();
  const AnimatorController* c = ctl();
  if (!graphValid_ || !c) return;
  const long frame = world().time().frameCount;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    LayerState& ls = layers_[l];
    if (ls.state < 0) continue;
    const AnimatorLayer& L = c->layers()[l];
    const AnimatorState& s = L.states[static_cast<std::size_t>(ls.state)];
    const double prev = normalizedOf(static_cast<int>(l), ls);
    // A state entered this frame keeps its time, yet its transitions are still tested, with prev
    // equal to now.
    if (ls.enteredFrame != frame) ls.time += static_cast<double>(seconds) * s.speed;
    const double now = normalizedOf(static_cast<int>(l), ls);

    const AnimatorTransition* fire = nullptr;
    // Transitions from any state come before the state's own, and within each list the first match
    // in file order wins.
    for (const AnimatorTransition& t : L.anyStateTransitions) {
      if (!t.canTransitionToSelf && t.to == ls.state) continue;
      if (exitTimeReached(t, s, prev, now) && conditionsHold(t)) {
        fire = &t;
        break;
      }
    }
    if (!fire)
      for (const AnimatorTransition& t : L.stateTransitions[static_cast<std::size_t>(ls.state)])
        if (exitTimeReached(t, s, prev, now) && conditionsHold(t)) {
          fire = &t;
          break;
        }
    if (!fire) continue;
    // Firing consumes the triggers it needed. The values are shared by all layers, so a later
    // layer in this same pass already finds them cleared.
    for (const AnimatorCondition& cond : fire->conditions)
      if (cond.mode == ConditionMode::Set) values_[static_cast<std::size_t>(cond.parameter)].b = false;
    enterState(static_cast<int>(l), fire->to, fire->offset);
  }
}

// Fills the values with their defaults before enabling. onEnable() then finds the same controller
// and keeps what was set in between.
void Animator::awake() { syncController(); }

// Registers once, then builds a graph if none is running, so enabling again restarts the default
// states with the parameters as they were.
void Animator::onEnable() {
  if (!registered_) {
    world().service<AnimationService>().add(*this);
    registered_ = true;
  }
  syncController();
  if (!graphValid_) buildGraph();
}

void Animator::onDisable() {
  if (registered_) {
    // findService() may find nothing, so the result is tested before use.
    if (auto* s = world().findService<AnimationService>()) s->remove(*this);
    registered_ = false;
  }
  releaseGraph();
}

// The flag makes this a no-op when onDisable() has already unregistered the animator; otherwise
// the service would keep a pointer to a destroyed object.
void Animator::onDestroy() {
  if (registered_) {
    if (auto* s = world().findService<AnimationService>()) s->remove(*this);
    registered_ = false;
  }
}

}  // namespace savia
