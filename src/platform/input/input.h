#pragma once
#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"

namespace savia {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};       // pixels, origin at the bottom left
  glm::vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

// Input for UI elements and action maps that the input service alone cannot
// interpret (the UI and action services take them from here).
struct ScriptedUiEvent {
  enum class Kind { Click, Joystick, Action } kind;
  std::string target;  // object path for clicks and sticks, "Map/Action" for actions
  glm::vec2 value{0};
  std::string phase;   // actions: "started", "performed", "canceled"
};

// One timed event of an input script.
struct InputEvent {
  double time = 0;  // unscaled seconds since start; or
  long frame = -1;  // a frame number (1 = the first frame)
  enum class Kind { KeyDown, KeyUp, KeyPress, MouseDown, MouseUp, MouseClick, MousePosition, MouseDelta, Touch, Ui, Screen } kind;
  std::string key;
  int button = 0;
  glm::vec2 vector{0};  // positions, motion; the screen's width and height
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  ScriptedUiEvent ui;
};

// The event as an input script writes it ({"frame": N, "key": "E", ...}).
nlohmann::json inputEventJson(const InputEvent& event);

// A script may also carry what a recorded session needs to play again
// exactly: its seed, its scene and every frame's duration.
struct InputScriptResult {
  std::vector<InputEvent> events;
  std::vector<std::string> errors;
  std::optional<std::uint64_t> seed;
  std::string scene;
  std::vector<float> frameTimes;  // seconds, frame 1 first
};
InputScriptResult loadInputScript(const std::filesystem::path& file);
InputScriptResult parseInputScript(std::string_view text, const std::filesystem::path& nameForErrors);

// Keys, mouse, touches and the default axes, per frame. Events (from the
// window or a script) are queued and take effect at the start of the next
// frame: a key pressed then is "down" for exactly that frame.
class Input : public Service {
 public:
  explicit Input(World& world);

  bool getKey(std::string_view name) const;
  bool getKeyDown(std::string_view name) const;
  bool getKeyUp(std::string_view name) const;
  bool anyKey() const { return !held_.empty() || buttonsHeld_ != 0; }
  bool anyKeyDown() const { return !pressed_.empty(); }

  // "Horizontal" (A/D and the left/right arrows), "Vertical" (S/W and the
  // down/up arrows), "Mouse X", "Mouse Y". Raw keyboard axes are -1, 0 or 1;
  // the smoothed ones follow them at 3 units per second, fall back to 0 at 3
  // per second and snap to 0 when the direction reverses. Mouse axes are the
  // frame's mouse delta in pixels times 0.1, the same raw or smoothed.
  // An unknown name reads 0 (and is logged once).
  float getAxis(std::string_view name) const;
  float getAxisRaw(std::string_view name) const;

  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool anyMouseButtonDown() const { return buttonsPressed_ != 0; }
  bool getMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return mousePosition_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }  // pixels this frame
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  int screenWidth() const { return screen_.x; }
  int screenHeight() const { return screen_.y; }
  void setScreenSize(int width, int height) { screen_ = {width, height}; }

  // Feeding (window events or scripts).
  void keyEvent(std::string_view name, bool down);
  void mouseButtonEvent(int button, bool down);
  void mouseMoveEvent(const glm::vec2& position);
  void mouseMotionEvent(const glm::vec2& delta);
  void touchEvent(int finger, TouchPhase phase, const glm::vec2& position);
  void uiEvent(ScriptedUiEvent event) { uiQueue_.push_back(std::move(event)); }

  void setScript(std::vector<InputEvent> events);
  // Called with every event as it takes effect (its `frame` set to the
  // frame's number), the screen size first whenever it changed: what a
  // recording needs to replay the frame. Empty to stop.
  void setRecorder(std::function<void(const InputEvent&)> recorder);
  // UI/action events that arrived this frame (taken by the UI service).
  const std::vector<ScriptedUiEvent>& uiEvents() const { return uiThisFrame_; }
  // The UI and action services announce themselves; scripted UI events that
  // arrive while neither exists are reported instead of silently lost.
  void registerUiConsumer() { uiConsumer_ = true; }

  void beginFrame() override;
  void endFrame() override;

 private:
  struct Queued {
    enum class Kind { Key, Mouse, Move, Motion, Touch } kind;
    std::string key;
    int button = 0;
    bool down = false;
    glm::vec2 vector{0};
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
  };
  void feedScript();
  void record(const std::vector<Queued>& events);
  void updateAxes();
  float keyAxisRaw(const char* negA, const char* negB, const char* posA, const char* posB) const;
  float axisValue(std::string_view name, bool raw) const;

  std::set<std::string, std::less<>> held_, pressed_, released_;
  std::vector<std::string> releaseNextFrame_;
  int buttonsHeld_ = 0, buttonsPressed_ = 0, buttonsReleased_ = 0, buttonsReleaseNext_ = 0;
  glm::vec2 mousePosition_{0}, mouseDelta_{0};
  float horizontal_ = 0, vertical_ = 0;  // smoothed keyboard axes
  mutable std::set<std::string, std::less<>> unknownAxesLogged_;
  bool uiConsumer_ = false;
  std::vector<Touch> touches_;
  glm::ivec2 screen_{1280, 720};
  std::vector<Queued> queue_;
  std::vector<ScriptedUiEvent> uiQueue_, uiThisFrame_;
  std::vector<InputEvent> script_;
  std::size_t scriptNext_ = 0;
  std::function<void(const InputEvent&)> recorder_;
  glm::ivec2 recordedScreen_{0, 0};
};

}  // namespace savia
