/*
 * Turns queued device events and timed script events into a per-frame picture of keys, mouse
 * buttons, touches and axes, and converts scripts to and from JSON. The event methods just append
 * to a queue. beginFrame drains it, feeds due script events through the same methods, updates the
 * state, passes the frame's events to a recorder if one is set and then smooths the axes. The
 * getters read that state until the next beginFrame. parseInputScript yields the events that
 * setScript takes, and inputEventJson writes an event in the form the parser reads.
 */
#include "platform/input/input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"
#include "platform/input/keys.h"

namespace savia {

Input::Input(World& world) : Service(world, ServiceStage::Devices) {}

// held_ persists between frames, while pressed_ and released_ are rebuilt by beginFrame. A down
// and an up applied in one frame to a key that was not held leave getKeyDown and getKeyUp true and
// getKey false.
bool Input::getKey(std::string_view n) const { return held_.find(n) != held_.end(); }
bool Input::getKeyDown(std::string_view n) const { return pressed_.find(n) != pressed_.end(); }
bool Input::getKeyUp(std::string_view n) const { return released_.find(n) != released_.end(); }
// The range test precedes the shift because shifting by a negative or too large count is
// undefined. Bit b stands for button b, so a mask of 5 means buttons 0 and 2.
bool Input::getMouseButton(int b) const { return b >= 0 && b < 8 && (buttonsHeld_ >> b) & 1; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 8 && (buttonsPressed_ >> b) & 1; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 8 && (buttonsReleased_ >> b) & 1; }

// The name is copied, so the caller's view need not outlive the call. The braces fill Queued by
// position, so reordering its members would change what these five methods store.
void Input::keyEvent(std::string_view name, bool down) { queue_.push_back({Queued::Kind::Key, std::string(name), 0, down}); }
void Input::mouseButtonEvent(int button, bool down) { queue_.push_back({Queued::Kind::Mouse, {}, button, down}); }
void Input::mouseMoveEvent(const glm::vec2& p) { queue_.push_back({Queued::Kind::Move, {}, 0, false, p}); }
void Input::mouseMotionEvent(const glm::vec2& d) { queue_.push_back({Queued::Kind::Motion, {}, 0, false, d}); }
void Input::touchEvent(int finger, TouchPhase phase, const glm::vec2& p) {
  queue_.push_back({Queued::Kind::Touch, {}, 0, false, p, finger, phase});
}

void Input::setScript(std::vector<InputEvent> events) {
  // Every pending event is checked each frame, so file order is kept for
  // events falling due in the same frame; no sorting needed.
  script_ = std::move(events);
  scriptNext_ = 0;
}

// Runs inside beginFrame while queue_ is empty, and what it queues takes effect in the same frame.
// An event whose moment fell between two frames still fires: one set for 0.51 s goes out when the
// clock reads 0.52.
void Input::feedScript() {
  const Time& t = world().time();
  for (auto& e : script_) {
    // Script times start at 0 and the mark is -1, so a threshold between them tells the two apart
    // without an exact floating-point comparison.
    if (e.time < -0.5) continue;  // already fed
    // A frame number, when set, wins over the time. kTimeEpsilon lets an event through when
    // rounding leaves the clock a hair short of its time.
    const bool due = e.frame >= 0 ? t.frameCount >= e.frame : t.unscaledTime >= e.time - kTimeEpsilon;
    if (!due) continue;
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: keyEvent(e.key, true); break;
      case InputEvent::Kind::KeyUp: keyEvent(e.key, false); break;
      // The key goes down now and its name waits in releaseNextFrame_, from which the next
      // beginFrame queues the matching up.
      case InputEvent::Kind::KeyPress:
        keyEvent(e.key, true);
        releaseNextFrame_.push_back(e.key);
        break;
      case InputEvent::Kind::MouseDown: mouseButtonEvent(e.button, true); break;
      case InputEvent::Kind::MouseUp: mouseButtonEvent(e.button, false); break;
      case InputEvent::Kind::MouseClick:
        mouseButtonEvent(e.button, true);
        // parseInputScript admits buttons 0 to 7, the same bits beginFrame scans for releases;
        // button 2 sets mask 4.
        buttonsReleaseNext_ |= 1 << e.button;
        break;
      case InputEvent::Kind::MousePosition: mouseMoveEvent(e.vector); break;
      case InputEvent::Kind::MouseDelta: mouseMotionEvent(e.vector); break;
      case InputEvent::Kind::Touch: touchEvent(e.finger, e.phase, e.vector); break;
      case InputEvent::Kind::Ui: uiEvent(e.ui); break;
      case InputEvent::Kind::Screen: setScreenSize(static_cast<int>(e.vector.x), static_cast<int>(e.vector.y)); break;
    }
    e.time = -1;  // mark fed
    e.frame = -1;
  }
}

void Input::beginFrame() {
  pressed_.clear();
  released_.clear();
  buttonsPressed_ = buttonsReleased_ = 0;
  mouseDelta_ = glm::vec2(0);
  uiThisFrame_.clear();

  // Presses from scripts last exactly one frame.
  for (auto& k : releaseNextFrame_) keyEvent(k, false);
  // Cleared before feedScript runs, because that call adds the presses to be released next frame.
  // Clearing afterwards would leave those keys held.
  releaseNextFrame_.clear();
  for (int b = 0; b < 8; ++b)
    if ((buttonsReleaseNext_ >> b) & 1) mouseButtonEvent(b, false);
  buttonsReleaseNext_ = 0;
  // (the releases just queued apply after this frame's script presses below)
  std::vector<Queued> releases;
  // Events queued since the last frame come first, then the releases, then whatever feedScript
  // adds. A key scripted as "press" for frames 5 and 6 is thus released and pressed again in frame
  // 6. In the reverse order the second press would be ignored, as the key is still held, and the
  // key would end up released.
  releases.swap(queue_);

  // A finished touch stays visible for the frame in which it ended and goes here. This must
  // precede the loop below, which would otherwise turn it into a stationary touch that remains.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0);
  }

  feedScript();
  std::vector<Queued> events = std::move(releases);
  events.insert(events.end(), queue_.begin(), queue_.end());
  queue_.clear();

  // A window in relative mode reports both the (pinned) position and the raw
  // motion of the same movement; counting both would double the delta, so
  // raw motion, when there is any, is the frame's delta.
  glm::vec2 moveDelta(0), motionDelta(0);
  // A flag rather than a test for zero: raw motion of +5 and then -5 must give a delta of 0, not
  // fall back to the position delta.
  bool sawMotion = false;

  for (auto& q : events) {
    switch (q.kind) {
      case Queued::Kind::Key:
        if (q.down) {
          // A repeated down for a held key is no new press, because insert reports no new entry.
          // Likewise, an up for a key that is not held records no release.
          if (held_.insert(q.key).second) pressed_.insert(q.key);
        } else if (held_.erase(q.key)) {
          released_.insert(q.key);
        }
        break;
      case Queued::Kind::Mouse: {
        // Clamping keeps the shift within the eight tracked bits: button 3 gives mask 8, and a
        // number above 7 counts as button 7.
        const int bit = 1 << std::clamp(q.button, 0, 7);
        if (q.down && !(buttonsHeld_ & bit)) {
          buttonsHeld_ |= bit;
          buttonsPressed_ |= bit;
        } else if (!q.down && (buttonsHeld_ & bit)) {
          buttonsHeld_ &= ~bit;
          buttonsReleased_ |= bit;
        }
        break;
      }
      case Queued::Kind::Move:
        // Measured from the last known position, so several moves in a frame add up to the net
        // distance: x going 100, 130, 120 gives 30 - 10 = 20.
        moveDelta += q.vector - mousePosition_;
        mousePosition_ = q.vector;
        break;
      case Queued::Kind::Motion:
        motionDelta += q.vector;
        sawMotion = true;
        break;
      case Queued::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == q.finger; });
        // A new touch replaces an entry with the same finger id, which keeps ids unique in
        // touches_. Other phases for a finger without an entry are dropped.
        if (q.phase == TouchPhase::Began) {
          if (it != touches_.end()) touches_.erase(it);
          touches_.push_back({q.finger, q.vector, glm::vec2(0), TouchPhase::Began});
        } else if (it != touches_.end()) {
          it->deltaPosition += q.vector - it->position;
          it->position = q.vector;
          // A touch that began this frame stays "began" even if it moved.
          if (it->phase != TouchPhase::Began || q.phase == TouchPhase::Ended || q.phase == TouchPhase::Canceled)
            it->phase = q.phase;
        }
        break;
      }
    }
  }
  mouseDelta_ = sawMotion ? motionDelta : moveDelta;
  // Must happen before record, which reads uiThisFrame_. The clear that follows gives uiQueue_ a
  // definite empty state, which a moved-from vector does not promise.
  uiThisFrame_ = std::move(uiQueue_);
  uiQueue_.clear();
  if (recorder_) record(events);
  updateAxes();
}

// Resetting the remembered size to 0 by 0 makes any other size count as changed, so a new
// recording starts with the screen size even if it stays the same throughout.
void Input::setRecorder(std::function<void(const InputEvent&)> recorder) {
  recorder_ = std::move(recorder);
  recordedScreen_ = {0, 0};
}

// Reports the queued events rather than the state changes, so a scripted press comes out as
// KeyDown in one frame and KeyUp in the next. The caller tests recorder_ first, since calling an
// empty std::function throws.
void Input::record(const std::vector<Queued>& events) {
  InputEvent e;
  e.frame = world().time().frameCount;
  if (screen_ != recordedScreen_) {
    recordedScreen_ = screen_;
    e.kind = InputEvent::Kind::Screen;
    e.vector = glm::vec2(screen_);
    recorder_(e);
  }
  for (const Queued& q : events) {
    e = InputEvent{};
    e.frame = world().time().frameCount;
    switch (q.kind) {
      case Queued::Kind::Key:
        e.kind = q.down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = q.key;
        break;
      case Queued::Kind::Mouse:
        e.kind = q.down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        e.button = q.button;
        break;
      case Queued::Kind::Move: e.kind = InputEvent::Kind::MousePosition; e.vector = q.vector; break;
      case Queued::Kind::Motion: e.kind = InputEvent::Kind::MouseDelta; e.vector = q.vector; break;
      case Queued::Kind::Touch:
        e.kind = InputEvent::Kind::Touch;
        e.finger = q.finger;
        e.phase = q.phase;
        e.vector = q.vector;
        break;
    }
    recorder_(e);
  }
  // UI events travel in their own queue, so they are written after the frame's device events
  // whatever order they arrived in.
  for (const ScriptedUiEvent& ui : uiThisFrame_) {
    e = InputEvent{};
    e.frame = world().time().frameCount;
    e.kind = InputEvent::Kind::Ui;
    e.ui = ui;
    recorder_(e);
  }
}

void Input::endFrame() {
  if (uiConsumer_) return;
  for (auto& e : uiThisFrame_)
    world().log().warning("Evento de script de entrada sin efecto: \"{0}\" necesita la interfaz o las acciones, y no hay ninguna en la escena",
                          e.target);
}

// Axes ------------------------------------------------------------------------------

float Input::keyAxisRaw(const char* negA, const char* negB, const char* posA, const char* posB) const {
  const float pos = (getKey(posA) || getKey(posB)) ? 1.f : 0.f;
  const float neg = (getKey(negA) || getKey(negB)) ? 1.f : 0.f;
  return pos - neg;
}

namespace {
// Units per second. A held key takes an axis from 0 to 1 in a third of a second, and letting go
// takes it back in the same time.
constexpr float kAxisSensitivity = 3;
constexpr float kAxisGravity = 3;
constexpr float kAxisDead = 0.001f;
constexpr float kMouseAxisScale = 0.1f;

// Returns the target itself once it is within one step, so the value lands on it instead of
// overshooting: 0.95 towards 1 with a step of 0.06 gives 1.
float moveTowards(float from, float to, float step) {
  if (std::abs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

// The usual keyboard axis: towards the pressed direction at the sensitivity,
// back to rest at the gravity, and straight through 0 on a reversal.
float smoothAxis(float value, float target, float dt) {
  if (target != 0) {
    // With dt 0.1 the step is 0.3: a value of 0.5 with target -1 is first set to 0 and then moves
    // to -0.3, where it would otherwise reach 0.2.
    if (value != 0 && (value > 0) != (target > 0)) value = 0;
    return moveTowards(value, target, kAxisSensitivity * dt);
  }
  return moveTowards(value, 0, kAxisGravity * dt);
}
}  // namespace

// Reads held_, so it has to run after beginFrame has applied the frame's events; earlier, the axes
// would lag one frame behind the keys.
void Input::updateAxes() {
  const float dt = world().time().unscaledDeltaTime;
  horizontal_ = smoothAxis(horizontal_, keyAxisRaw("A", "LeftArrow", "D", "RightArrow"), dt);
  vertical_ = smoothAxis(vertical_, keyAxisRaw("S", "DownArrow", "W", "UpArrow"), dt);
}

float Input::axisValue(std::string_view name, bool raw) const {
  auto dead = [](float v) { return std::abs(v) < kAxisDead ? 0.f : v; };
  // These key pairs must match those in updateAxes, or the raw and smoothed readings of one axis
  // would follow different keys.
  if (name == "Horizontal") return raw ? keyAxisRaw("A", "LeftArrow", "D", "RightArrow") : dead(horizontal_);
  if (name == "Vertical") return raw ? keyAxisRaw("S", "DownArrow", "W", "UpArrow") : dead(vertical_);
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
  // insert tells whether the name is new, so a lookup repeated each frame logs once. The set is
  // mutable because this method is const.
  if (unknownAxesLogged_.insert(std::string(name)).second)
    world().log().error("El eje de entrada \"{0}\" no existe (ejes: \"Horizontal\", \"Vertical\", \"Mouse X\", \"Mouse Y\")",
                        name);
  return 0;
}

float Input::getAxis(std::string_view name) const { return axisValue(name, false); }
float Input::getAxisRaw(std::string_view name) const { return axisValue(name, true); }

// Scripts -----------------------------------------------------------------------

namespace {
using nlohmann::json;

bool readVec2(const json& v, glm::vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

std::optional<TouchPhase> touchPhase(const std::string& s) {
  if (s == "began") return TouchPhase::Began;
  if (s == "moved") return TouchPhase::Moved;
  if (s == "stationary") return TouchPhase::Stationary;
  if (s == "ended") return TouchPhase::Ended;
  if (s == "canceled") return TouchPhase::Canceled;
  return std::nullopt;
}
}  // namespace

// Writes the frame number if one is set and the time otherwise, the same priority feedScript uses.
// The key names must stay in step with parseInputScript, which reads them back.
json inputEventJson(const InputEvent& e) {
  json j = json::object();
  if (e.frame >= 0)
    j["frame"] = e.frame;
  else
    j["t"] = e.time;
  auto action = [&](const char* a) { j["action"] = a; };
  auto vec = [](const glm::vec2& v) { return json::array({v.x, v.y}); };
  switch (e.kind) {
    case InputEvent::Kind::KeyDown: j["key"] = e.key; action("down"); break;
    case InputEvent::Kind::KeyUp: j["key"] = e.key; action("up"); break;
    case InputEvent::Kind::KeyPress: j["key"] = e.key; action("press"); break;
    case InputEvent::Kind::MouseDown: j["mouseButton"] = e.button; action("down"); break;
    case InputEvent::Kind::MouseUp: j["mouseButton"] = e.button; action("up"); break;
    case InputEvent::Kind::MouseClick: j["mouseButton"] = e.button; action("press"); break;
    case InputEvent::Kind::MousePosition: j["mouse"] = vec(e.vector); break;
    case InputEvent::Kind::MouseDelta: j["mouseDelta"] = vec(e.vector); break;
    case InputEvent::Kind::Touch: {
      // Indexed by the enum's value, so the order must follow TouchPhase: Ended is 3 and yields
      // "ended".
      static constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
      j["touch"] = e.finger;
      j["phase"] = kPhases[static_cast<int>(e.phase)];
      j["position"] = vec(e.vector);
      break;
    }
    case InputEvent::Kind::Ui: {
      const char* key = e.ui.kind == ScriptedUiEvent::Kind::Click      ? "click"
                        : e.ui.kind == ScriptedUiEvent::Kind::Joystick ? "joystick"
                                                                      : "inputAction";
      j[key] = e.ui.target;
      j["value"] = vec(e.ui.value);
      j["phase"] = e.ui.phase;
      break;
    }
    case InputEvent::Kind::Screen:
      // The casts matter: the size is held as floats, and the parser asks for integers, so it
      // would refuse a width written as 1280.0.
      j["screen"] = json::array({static_cast<int>(e.vector.x), static_cast<int>(e.vector.y)});
      break;
  }
  return j;
}

namespace {
// The recorded session's own keys: its seed, scene and frame durations.
void readSessionKeys(const json& doc, InputScriptResult& r, const std::function<void(const std::string&, const std::string&)>& fail) {
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "events" && it.key() != "seed" && it.key() != "scene" && it.key() != "frameTimes" &&
        it.key() != "description")
      fail("/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
  if (doc.contains("seed")) {
    // The unsigned test comes first because a seed above the signed 64-bit range would turn
    // negative in get<long long>. A fraction such as 1.5 fails both tests.
    if (doc["seed"].is_number_unsigned() || (doc["seed"].is_number_integer() && doc["seed"].get<long long>() >= 0))
      r.seed = doc["seed"].get<std::uint64_t>();
    else
      fail("/seed", "expected a whole number from 0");
  }
  if (doc.contains("scene")) {
    if (doc["scene"].is_string() && !doc["scene"].get<std::string>().empty())
      r.scene = doc["scene"].get<std::string>();
    else
      fail("/scene", "expected a scene name");
  }
  if (doc.contains("frameTimes")) {
    const json& times = doc["frameTimes"];
    if (!times.is_array()) return fail("/frameTimes", "expected an array of frame durations in seconds");
    // Stops at the first bad duration, so a list in the wrong unit gives one error instead of one
    // per entry. Entries before it stay in frameTimes. 0.016 passes; 0 and 16 do not.
    for (std::size_t i = 0; i < times.size(); ++i) {
      const json& t = times[i];
      if (!t.is_number() || !(t.get<double>() > 0 && t.get<double>() <= 1)) {
        fail("/frameTimes/" + std::to_string(i), "expected a frame duration in seconds, above 0 and at most 1");
        return;
      }
      r.frameTimes.push_back(t.get<float>());
    }
  }
}
}  // namespace

// Bad events are reported and skipped while good ones are kept, so a result can hold both, and the
// caller has to look at errors as well as events. A syntax error or a missing "events" array ends
// the parse at once.
InputScriptResult parseInputScript(std::string_view text, const std::filesystem::path& file) {
  InputScriptResult r;
  json doc;
  std::string syntax;
  if (!parseDataText(text, file, doc, syntax)) {
    r.errors.push_back(syntax);
    return r;
  }
  JsonLocator where(text);
  // Looks up a JSON pointer such as /events/2/key in the text, so the message can give file, line
  // and column before the pointer and the reason.
  auto fail = [&](const std::string& pointer, const std::string& msg) {
    TextPosition at = where.find(pointer);
    r.errors.push_back(fmt::format("{}:{}:{}: {}: {}", file.string(), at.line, at.column, pointer, msg));
  };
  // Every value's type is checked before it is read; should one slip, the
  // library's exception becomes an error of the script, not an abort.
  try {
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
      fail("/events", "an input script holds an object with an \"events\" array");
      return r;
    }
    readSessionKeys(doc, r, fail);
    const json& list = doc["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/events/" + std::to_string(i);
      const json& e = list[i];
      if (!e.is_object()) {
        fail(at, "expected an event object");
        continue;
      }
      InputEvent ev;
      if (e.contains("frame")) {
        if (!e["frame"].is_number_integer() || e["frame"].get<long>() < 1) {
          fail(at + "/frame", "expected a frame number from 1");
          continue;
        }
        ev.frame = e["frame"].get<long>();
      } else if (e.contains("t") && e["t"].is_number() && e["t"].get<double>() >= 0) {
        ev.time = e["t"].get<double>();
      } else {
        fail(at, "every event needs \"t\" (seconds, from 0) or \"frame\"");
        continue;
      }
      // Checked before value() below, which throws on a non-string; the catch at the end would
      // then drop the events of the whole script instead of this one.
      if (e.contains("action") && !e["action"].is_string()) {
        fail(at + "/action", "expected \"down\", \"up\" or \"press\"");
        continue;
      }
      const std::string action = e.value("action", std::string("press"));
      // The first key found in this chain decides the kind, so an object holding both "key" and
      // "mouse" is read as a key event.
      if (e.contains("key")) {
        if (!e["key"].is_string() || !isKnownKeyName(e["key"].get<std::string>())) {
          fail(at + "/key", "unknown key name");
          continue;
        }
        ev.key = e["key"].get<std::string>();
        if (action == "down") ev.kind = InputEvent::Kind::KeyDown;
        else if (action == "up") ev.kind = InputEvent::Kind::KeyUp;
        else if (action == "press") ev.kind = InputEvent::Kind::KeyPress;
        else { fail(at + "/action", "expected \"down\", \"up\" or \"press\""); continue; }
      } else if (e.contains("mouseButton")) {
        if (!e["mouseButton"].is_number_integer() || e["mouseButton"].get<long long>() < 0 ||
            e["mouseButton"].get<long long>() > 7) {
          fail(at + "/mouseButton", "expected a button number 0..7");
          continue;
        }
        ev.button = e["mouseButton"].get<int>();
        if (action == "down") ev.kind = InputEvent::Kind::MouseDown;
        else if (action == "up") ev.kind = InputEvent::Kind::MouseUp;
        else if (action == "press") ev.kind = InputEvent::Kind::MouseClick;
        else { fail(at + "/action", "expected \"down\", \"up\" or \"press\""); continue; }
      } else if (e.contains("mouse")) {
        if (!readVec2(e["mouse"], ev.vector)) { fail(at + "/mouse", "expected [x, y] in pixels"); continue; }
        ev.kind = InputEvent::Kind::MousePosition;
      } else if (e.contains("mouseDelta")) {
        if (!readVec2(e["mouseDelta"], ev.vector)) { fail(at + "/mouseDelta", "expected [dx, dy] in pixels"); continue; }
        ev.kind = InputEvent::Kind::MouseDelta;
      } else if (e.contains("touch")) {
        if (!e["touch"].is_number_integer()) { fail(at + "/touch", "expected a finger id"); continue; }
        ev.finger = e["touch"].get<int>();
        auto phase = e.contains("phase") && e["phase"].is_string() ? touchPhase(e["phase"].get<std::string>()) : std::nullopt;
        if (!phase) { fail(at + "/phase", "expected began, moved, stationary, ended or canceled"); continue; }
        ev.phase = *phase;
        if (!e.contains("position") || !readVec2(e["position"], ev.vector)) { fail(at + "/position", "expected [x, y] in pixels"); continue; }
        ev.kind = InputEvent::Kind::Touch;
      } else if (e.contains("click") || e.contains("joystick") || e.contains("inputAction")) {
        ev.kind = InputEvent::Kind::Ui;
        // Uses the same precedence as the kind chosen below. The two must agree, or the target
        // would be taken from one key and typed as another.
        const char* key = e.contains("click") ? "click" : e.contains("joystick") ? "joystick" : "inputAction";
        if (!e[key].is_string()) { fail(at + "/" + key, "expected a text"); continue; }
        ev.ui.target = e[key].get<std::string>();
        ev.ui.kind = e.contains("click") ? ScriptedUiEvent::Kind::Click
                     : e.contains("joystick") ? ScriptedUiEvent::Kind::Joystick
                                              : ScriptedUiEvent::Kind::Action;
        if (e.contains("value") && !readVec2(e["value"], ev.ui.value)) { fail(at + "/value", "expected [x, y]"); continue; }
        if (e.contains("phase") && !e["phase"].is_string()) { fail(at + "/phase", "expected a text"); continue; }
        ev.ui.phase = e.value("phase", std::string("performed"));
        if (ev.ui.kind == ScriptedUiEvent::Kind::Action) {
          // Both spellings are accepted and one is stored, so the check below and later readers
          // compare against a single form.
          if (ev.ui.phase == "cancelled") ev.ui.phase = "canceled";
          if (ev.ui.phase != "started" && ev.ui.phase != "performed" && ev.ui.phase != "canceled") {
            fail(at + "/phase", "expected \"started\", \"performed\" or \"canceled\"");
            continue;
          }
          // The search for a slash comes first, so front and back are not called on an empty
          // string. "Player/Jump" passes; "/Jump" and "Player/" do not.
          if (ev.ui.target.find('/') == std::string::npos || ev.ui.target.front() == '/' || ev.ui.target.back() == '/') {
            fail(at + "/inputAction", "expected \"Map/Action\"");
            continue;
          }
        }
      } else if (e.contains("screen")) {
        const json& size = e["screen"];
        // Whole numbers up to 65535 are exact as floats, so casting back to int in feedScript
        // loses nothing.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
            size[0].get<long long>() < 1 || size[1].get<long long>() < 1 || size[0].get<long long>() > 65535 ||
            size[1].get<long long>() > 65535) {
          fail(at + "/screen", "expected [width, height] in pixels");
          continue;
        }
        ev.kind = InputEvent::Kind::Screen;
        ev.vector = {size[0].get<float>(), size[1].get<float>()};
      } else {
        fail(at, "unknown event: expected key, mouseButton, mouse, mouseDelta, touch, click, joystick, inputAction or screen");
        continue;
      }
      r.events.push_back(std::move(ev));
    }
  } catch (const json::exception& e) {
    fail("/", jsonLibraryDetail(e.what()));
    // An exception can cut the list short, so its events are dropped; a seed, scene or frame times
    // already read stay in the result.
    r.events.clear();
  }
  return r;
}

// A file that cannot be read comes back as a result with one error and no events, so callers can
// handle it like a parse error.
InputScriptResult loadInputScript(const std::filesystem::path& file) {
  std::string text, error;
  if (!readTextFile(file, text, error)) {
    InputScriptResult unreadable;
    unreadable.errors.push_back(error);
    return unreadable;
  }
  return parseInputScript(text, file);
}

}  // namespace savia
