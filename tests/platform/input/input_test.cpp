/*
 * Feeds the input service scripted or direct device events, runs frames and checks what its
 * polling calls report: keys, mouse, touches and smoothed axes. Events take effect when a frame
 * runs, so each test queues them first, calls frames() and only then reads. Down and up flags last
 * one frame, whereas held state stays until a release. Axis tests go through one table-driven
 * helper with a fixed frame length. The last tests replay a recording in a new world and check
 * which action events the script parser accepts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

class InputTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    world().log().setCapture(true);
  }
  void script(std::string_view text) {
    auto r = parseInputScript(text, "prueba.json");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    world().service<Input>().setScript(std::move(r.events));
  }
  // Looks the service up on each call instead of keeping a reference, so it stays right after a
  // test replaces the world.
  Input& input() { return world().service<Input>(); }
};

// An event without an "action" is a full press: the key goes down in frame 2 and is released by
// itself in frame 3, where getKeyUp is true for that one frame.
TEST_F(InputTest, ScriptedKeyPressIsDownForExactlyOneFrame) {
  script(R"({"events": [{"frame": 2, "key": "Space"}]})");
  frames(1);
  EXPECT_FALSE(input().getKey("Space"));
  EXPECT_FALSE(input().getKeyDown("Space"));
  frames(1);
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_TRUE(input().getKeyDown("Space"));
  EXPECT_TRUE(input().anyKeyDown());
  frames(1);
  EXPECT_FALSE(input().getKey("Space"));
  EXPECT_FALSE(input().getKeyDown("Space"));
  EXPECT_TRUE(input().getKeyUp("Space"));
  frames(1);
  EXPECT_FALSE(input().getKeyUp("Space"));
}

TEST_F(InputTest, HeldKeyIsDownOnlyOnItsFirstFrame) {
  script(R"({"events": [{"frame": 1, "key": "R", "action": "down"}, {"frame": 4, "key": "R", "action": "up"}]})");
  std::vector<bool> held, down, up;
  // Entry i belongs to frame i + 1. In frame 4 the key is no longer held and only the up flag is
  // set.
  for (int i = 0; i < 5; ++i) {
    frames(1);
    held.push_back(input().getKey("R"));
    down.push_back(input().getKeyDown("R"));
    up.push_back(input().getKeyUp("R"));
  }
  EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(down, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(up, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(InputTest, ScriptedMouseClickHoldsTheButtonForOneFrame) {
  script(R"({"events": [{"frame": 1, "mouseButton": 1}]})");
  frames(1);
  EXPECT_TRUE(input().getMouseButton(1));
  EXPECT_TRUE(input().getMouseButtonDown(1));
  EXPECT_FALSE(input().getMouseButton(0));
  frames(1);
  EXPECT_FALSE(input().getMouseButton(1));
  EXPECT_TRUE(input().getMouseButtonUp(1));
}

// One frame of a keyboard axis: keys that change, then what both readings show.
struct AxisStep {
  // Key changes applied in order before the frame runs; true means down. An empty list leaves the
  // keys as they were.
  std::vector<std::pair<std::string, bool>> keys;
  float raw;
  float smoothed;
};

// Sends keys directly instead of through a script. The raw reading jumps straight to its target,
// while the smoothed one is a running sum of float steps and so gets a tolerance.
void runAxis(InputTest& t, const char* axis, float dt, const std::vector<AxisStep>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    for (auto& [k, down] : steps[i].keys) t.input().keyEvent(k, down);
    t.frames(1, dt);
    EXPECT_FLOAT_EQ(t.input().getAxisRaw(axis), steps[i].raw) << axis << " frame " << i + 1;
    EXPECT_NEAR(t.input().getAxis(axis), steps[i].smoothed, 1e-5) << axis << " frame " << i + 1;
  }
}

TEST_F(InputTest, HorizontalAxisRisesFallsAndSnapsOnReversal) {
  runAxis(*this, "Horizontal", 0.1f,
          {
              {{{"D", true}}, 1, 0.3f},
              {{}, 1, 0.6f},
              {{}, 1, 0.9f},
              {{}, 1, 1.0f},                       // never beyond 1
              {{{"A", true}}, 0, 0.7f},            // both held cancel out: back at the gravity
              {{{"D", false}}, -1, -0.3f},         // reversal: through 0 at once, then on
              {{{"A", false}}, 0, 0.0f},           // gravity 3/s takes 0.3 back in one 0.1 s frame
              {{{"LeftArrow", true}}, -1, -0.3f},  // the arrows drive the same axis
              {{{"LeftArrow", false}, {"RightArrow", true}}, 1, 0.3f},
          });
}

// After the first step each one swaps to the opposite direction, so the value restarts from 0 and
// lands on 0.3 or -0.3. Without the snap, 0.3 would only fall back to 0.
TEST_F(InputTest, VerticalAxisFollowsWAndSAndTheArrows) {
  runAxis(*this, "Vertical", 0.1f,
          {
              {{{"W", true}}, 1, 0.3f},
              {{{"W", false}, {"DownArrow", true}}, -1, -0.3f},
              {{{"DownArrow", false}, {"UpArrow", true}}, 1, 0.3f},
              {{{"UpArrow", false}, {"S", true}}, -1, -0.3f},
          });
}

// The dead zone hides the reading but does not stop the value from growing: 0.0003, 0.0006 and
// 0.0009 read as 0, and the fourth frame shows the full 0.0012.
TEST_F(InputTest, SmoothedAxisBelowTheDeadZoneReadsZero) {
  // 3 units/s over 0.0001 s frames: 0.0003 per frame; the dead zone is 0.001.
  runAxis(*this, "Horizontal", 0.0001f,
          {
              {{{"D", true}}, 1, 0},
              {{}, 1, 0},
              {{}, 1, 0},
              {{}, 1, 0.0012f},
          });
}

TEST_F(InputTest, AxesKeepSmoothingWhileTheGameIsPaused) {
  // With the time scale at 0, scaled time stands still. The axis still moves 3 x 0.1 = 0.3, so
  // smoothing must use the unscaled frame time.
  world().setTimeScale(0);
  input().keyEvent("D", true);
  frames(1, 0.1f);
  EXPECT_NEAR(input().getAxis("Horizontal"), 0.3f, 1e-5);
}

// Deltas within a frame add up: (3, 0) and (2, 1) make (5, 1), read as 0.5 and 0.1. Mouse axes are
// not smoothed, so both readings agree, and a frame without motion reads 0 at once.
TEST_F(InputTest, MouseAxesAreTheDeltaTimesATenth) {
  script(R"({"events": [{"frame": 1, "mouseDelta": [10, -5]}, {"frame": 2, "mouseDelta": [3, 0]},
                        {"frame": 2, "mouseDelta": [2, 1]}]})");
  frames(1);
  EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse Y"), -0.5f);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -0.5f);
  frames(1);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 0.5f);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), 0.1f);
  frames(1);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse Y"), 0.0f);
}

// In frame 2 the position moves by 10 and a motion of 10 arrives too, yet the delta is 10, not 20.
// A position alone still yields a delta: (125, 90) minus (110, 100) is (15, -10). The first
// position is measured from (0, 0).
TEST_F(InputTest, MouseDeltaIsNotCountedTwiceWhenPositionAndMotionBothArrive) {
  script(R"({"events": [{"frame": 1, "mouse": [100, 100]},
                        {"frame": 2, "mouse": [110, 100]}, {"frame": 2, "mouseDelta": [10, 0]},
                        {"frame": 3, "mouse": [125, 90]}]})");
  frames(1);
  EXPECT_EQ(input().mouseDelta(), glm::vec2(100, 100));
  frames(1);
  EXPECT_EQ(input().mouseDelta(), glm::vec2(10, 0));
  EXPECT_EQ(input().mousePosition(), glm::vec2(110, 100));
  frames(1);
  EXPECT_EQ(input().mouseDelta(), glm::vec2(15, -10));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
  EXPECT_EQ(input().getAxis("Disparo"), 0.f);
  EXPECT_EQ(input().getAxisRaw("Disparo"), 0.f);
  // Both getters share the one report, so two reads of the same unknown name log a single error.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Disparo\""), 1);
}

TEST_F(InputTest, TouchPhasesFollowTheScript) {
  script(R"({"events": [{"frame": 1, "touch": 3, "phase": "began", "position": [10, 20]},
                        {"frame": 2, "touch": 3, "phase": "moved", "position": [15, 20]},
                        {"frame": 4, "touch": 3, "phase": "ended", "position": [15, 20]}]})");
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    // Canceled stands in for "no touch" here, since the script never cancels one. Frame 3 has no
    // event for the finger and must read Stationary; the ended touch is still listed in frame 4
    // and gone in frame 5.
    phases.push_back(input().touchCount() ? input().touches()[0].phase : TouchPhase::Canceled);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                                             TouchPhase::Canceled /* gone */}));
}

TEST_F(InputTest, ScriptedUiEventsWithoutUiOrActionsAreReported) {
  script(R"({"events": [{"frame": 1, "click": "Lienzo/Boton"}]})");
  frames(1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Lienzo/Boton"), 1);
}

// A recording is what the input service applied, frame by frame: playing
// it back as a script applies the same events in the same frames.
TEST_F(InputTest, ARecordingOfAppliedEventsPlaysBackToTheSameInput) {
  std::vector<nlohmann::json> recorded;
  // The recorder is attached before any event is sent, so it also sees the first frame.
  input().setRecorder([&](const InputEvent& e) { recorded.push_back(inputEventJson(e)); });
  script(R"({"events": [{"frame": 2, "key": "Space"}, {"frame": 2, "mouse": [10, 20]}, {"frame": 3, "mouseDelta": [1.5, -2]},
    {"frame": 3, "mouseButton": 1, "action": "down"}, {"frame": 4, "touch": 2, "phase": "began", "position": [5, 6]},
    {"frame": 4, "click": "Lienzo/Boton"}, {"frame": 5, "mouseButton": 1, "action": "up"}, {"frame": 5, "screen": [800, 600]}]})");
  input().keyEvent("E", true);  // from the window, between frames
  // One frame's readings. The defaulted comparison lets two whole runs be compared as vectors.
  struct Seen {
    bool space, e, button;
    glm::vec2 mouse, delta;
    int touches, screenWidth;
    bool operator==(const Seen&) const = default;
  };
  auto play = [&] {
    std::vector<Seen> seen;
    // Six frames, one more than the last scripted event needs, so that state left over after frame
    // 5 is compared too.
    for (int i = 0; i < 6; ++i) {
      frames(1);
      seen.push_back({input().getKey("Space"), input().getKey("E"), input().getMouseButton(1), input().mousePosition(),
                      input().mouseDelta(), input().touchCount(), input().screenWidth()});
    }
    return seen;
  };
  const auto original = play();
  input().setRecorder({});
  const std::string text = R"({"events": )" + nlohmann::json(recorded).dump() + "}";
  // The initial screen size comes first although nothing in the script asked for it, followed by
  // E, which was sent before any frame ran and so belongs to frame 1. The texts can be compared
  // exactly because nlohmann::json writes object keys in sorted order.
  EXPECT_EQ(recorded.front().dump(), R"({"frame":1,"screen":[1280,720]})") << text;
  EXPECT_EQ(recorded[1].dump(), R"({"action":"down","frame":1,"key":"E"})") << text;

  // A new world restarts the frame count and drops held keys, so the recorded frame numbers fit
  // again. E is not sent by hand this time: it has to come from the recording.
  world_ = std::make_unique<World>(options());
  world().log().setConsole(false);
  script(text);
  EXPECT_EQ(play(), original) << text;
}

// The name needs a map and an action around the slash, so "Jump" and "Jugador/" both fail. The
// phase may be left out but must be a known word, and a value needs two numbers.
TEST(InputScriptTest, ActionEventsNeedAKnownPhaseAndAMapName) {
  struct Case {
    const char* text;
    const char* pointer;  // where the error must point; "" = no error
  };
  const Case cases[] = {
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump", "phase": "started"}]})", ""},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump"}]})", ""},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump", "phase": "cancelled"}]})", ""},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump", "phase": "pulsado"}]})", "/events/0/phase"},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump", "phase": 3}]})", "/events/0/phase"},
      {R"({"events": [{"frame": 1, "inputAction": "Jump"}]})", "/events/0/inputAction"},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/"}]})", "/events/0/inputAction"},
      {R"({"events": [{"frame": 1, "inputAction": "Jugador/Move", "value": [1]}]})", "/events/0/value"},
  };
  for (const Case& c : cases) {
    auto r = parseInputScript(c.text, "s.json");
    if (std::string(c.pointer).empty()) {
      EXPECT_TRUE(r.errors.empty()) << c.text << ": " << (r.errors.empty() ? "" : r.errors[0]);
      // Fatal, because the next line indexes the first event.
      ASSERT_EQ(r.events.size(), 1u);
      EXPECT_NE(r.events[0].ui.phase, "cancelled");  // spelled one way from here on
    } else {
      // One mistake gives exactly one error, and the faulty event is not kept.
      ASSERT_EQ(r.errors.size(), 1u) << c.text;
      EXPECT_NE(r.errors[0].find(c.pointer), std::string::npos) << r.errors[0];
      EXPECT_TRUE(r.events.empty());
    }
  }
}

}  // namespace
}  // namespace savia::test
