/*
 * Drives keyboard, mouse, touch and scripted action events through the action layer and checks
 * which callbacks come out, with which value and in which frame. A test usually builds a
 * PlayerInput from the shipped action set, hooks recorders onto some of its actions, installs a
 * JSON input script and then runs frames. The recorders share one list, which the test empties and
 * compares between stretches of frames, so expected strings carry the frame number and the order
 * of callbacks across actions. Script frame numbers are absolute counts that start at 1, and a
 * script must be installed before the frames it names have run. Other tests parse malformed action
 * sets or load a small scene that binds callbacks by name.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"
#include "support/world_fixture.h"
#include "platform/data/asset_store.h"

namespace savia::test {
namespace {

// Receives level-bound action callbacks.
class ReceptorAcciones : public Component {
  SAVIA_COMPONENT(ReceptorAcciones)
 public:
  // Alternar takes no context, so it is exposed as an ordinary message. OnMove takes an
  // InputActionContext and is registered through SAVIA_ACTION_CALLBACK instead. The scene test
  // relies on this difference.
  static void reflect(Reflect<ReceptorAcciones>& r) { r.message<&ReceptorAcciones::Alternar>("Alternar"); }
  void OnMove(const InputActionContext& c) { calls.push_back(fmt::format("{} {} {}", phaseName(c.phase), c.value.x, c.value.y)); }
  void Alternar() { ++toggles; }
  std::vector<std::string> calls;
  int toggles = 0;
};
SAVIA_REGISTER(ReceptorAcciones)
SAVIA_ACTION_CALLBACK(ReceptorAcciones, OnMove)

std::string describe(const InputActionContext& c) {
  // Whole floats print without a fraction, so a pressed button reads "started 1 0" and a diagonal
  // move "performed 0.70710677 0.70710677". Expected strings must match this shortest form
  // exactly.
  return fmt::format("{} {} {}", phaseName(c.phase), c.value.x, c.value.y);
}

class ActionsTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // Many tests count log messages with countCaptured, so capture has to be on before any player
    // is built. The base SetUp runs first because world() is used here.
    world().log().setCapture(true);
  }
  void script(std::string_view text) {
    auto r = parseInputScript(text, "prueba.json");
    // A fatal assertion in a helper leaves only the helper: on a parse error the test is marked
    // failed and no script is installed, but the test body goes on.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    world().service<Input>().setScript(std::move(r.events));
  }
  // Builds the player while its object is still detached, so actions, scheme and auto-switch are
  // already set when enter() brings it into the world. With the defaults, "Jugador" is the current
  // map and keyboard and mouse are paired.
  PlayerInput& player(const std::string& scheme = PlayerInput::kKeyboardMouse, bool autoSwitch = true) {
    GameObject& o = world().createDetached("Heroe");
    auto& p = o.addComponent<PlayerInput>();
    std::string error;
    p.actions = world().service<AssetStore>().load<InputActionAsset>("input/acciones.json", error);
    EXPECT_TRUE(p.actions) << error;
    p.defaultControlScheme = scheme;
    p.autoSwitchControlScheme = autoSwitch;
    world().enter(o);
    return p;
  }
  // Records every callback of an action as "phase x y", by frame.
  void record(InputAction* a) {
    // Stops before the connects below when findAction gave null for a misspelled path.
    ASSERT_NE(a, nullptr);
    // Holds the world itself: callbacks also run while the fixture tears it down.
    World* w = &world();
    // One lambda serves all three signals, since the context itself carries the phase. The frame
    // number is read when the callback runs, which shows whether a cancel came at once or in a
    // later frame.
    auto note = [this, w](const InputActionContext& c) {
      calls.push_back(fmt::format("{}: {}", w->time().frameCount, describe(c)));
    };
    a->started.connect(note);
    a->performed.connect(note);
    a->canceled.connect(note);
  }
  // Returns what was recorded since the last call and empties the list, so each expectation covers
  // just the frames run in between.
  std::vector<std::string> take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(ActionsTest, ShippedActionSetHasBothMapsWithTheirActions) {
  std::string error;
  auto asset = world().service<AssetStore>().load<InputActionAsset>("input/acciones.json", error);
  ASSERT_TRUE(asset) << error;
  // The set is built straight from the asset, without a PlayerInput that would enable one of its
  // maps. That is why it can be seen disabled below.
  InputActionSet set(world(), asset.value);
  struct Expect {
    const char* name;
    InputActionType type;
  };
  const Expect expected[] = {
      {"Jugador/Move", InputActionType::Value},    {"Jugador/Look", InputActionType::Value},
      {"Jugador/Fire", InputActionType::Button},   {"Jugador/Jump", InputActionType::Button},
      {"Jugador/Reload", InputActionType::Button}, {"Jugador/Switch", InputActionType::Button},
      {"Jugador/Camera", InputActionType::Button}, {"Jugador/Interact", InputActionType::Button},
      {"Jugador/Glide", InputActionType::Button},  {"Jugador/Pause", InputActionType::Button},
      {"UI/Navigate", InputActionType::Value},     {"UI/Submit", InputActionType::Button},
      {"UI/Cancel", InputActionType::Button},
  };
  for (const Expect& e : expected) {
    InputAction* a = set.findAction(e.name);
    // Fatal, because the next two lines dereference the action.
    ASSERT_NE(a, nullptr) << e.name;
    EXPECT_EQ(a->type(), e.type) << e.name;
    EXPECT_FALSE(a->bindings().empty()) << e.name;
  }
  EXPECT_EQ(set.maps().size(), 2u);
  EXPECT_FALSE(set.enabled());  // a fresh set starts disabled
}

// Each text breaks one rule, and the first error must hold both the file name and the place. A
// duplicate name is blamed on its second use, as in /maps/0/actions/1/name. A map name may not
// contain a slash, which separates map from action in paths such as "Jugador/Move". Text that is
// not valid JSON has no place to point to, so there the words "syntax error" are expected.
TEST(InputActionAssetTest, MalformedSetsAreRejectedNamingThePlace) {
  struct Case {
    const char* text;
    const char* pointer;
  };
  const Case cases[] = {
      {R"({"mapas": []})", "/maps"},
      {R"({"maps": [{"actions": []}]})", "/maps/0"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "type": "Toggle"}]}]})", "/maps/0/actions/0/type"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "bindings": [{"key": "Espacio"}]}]}]})",
       "/maps/0/actions/0/bindings/0/key"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "bindings": [{"up": "W", "left": "Izq"}]}]}]})",
       "/maps/0/actions/0/bindings/0/left"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "bindings": [{"mouse": "wheel"}]}]}]})",
       "/maps/0/actions/0/bindings/0/mouse"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "bindings": [{"mouseButton": 9}]}]}]})",
       "/maps/0/actions/0/bindings/0/mouseButton"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X", "bindings": [{"joystick": 1}]}]}]})",
       "/maps/0/actions/0/bindings/0"},
      {R"({"maps": [{"name": "A", "actions": [{"name": "X"}, {"name": "X"}]}]})", "/maps/0/actions/1/name"},
      {R"({"maps": [{"name": "A", "actions": []}, {"name": "A", "actions": []}]})", "/maps/1/name"},
      {R"({"maps": [{"name": "A/B", "actions": []}]})", "/maps/0/name"},
      {R"({"maps": [)", "syntax error"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // A rejected set yields a null asset as well as messages, not a partly filled one.
    EXPECT_EQ(InputActionAsset::parse(c.text, "acciones.json", errors), nullptr) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // The place is matched as a substring, so wording around it can change freely. Only the first
    // error is looked at.
    EXPECT_NE(errors[0].find(c.pointer), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("acciones.json:"), std::string::npos) << errors[0];
  }
}

TEST_F(ActionsTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
  PlayerInput& p = player();
  InputAction* jump = p.findAction("Jugador/Jump");
  record(jump);
  script(R"({"events": [{"frame": 2, "key": "Space", "action": "down"}, {"frame": 4, "key": "Space", "action": "up"}]})");
  std::vector<bool> pressedThisFrame, triggered, held;
  // Entry i of each vector belongs to frame i + 1. With the key down in frame 2 and up in frame 4,
  // wasPressedThisFrame and triggered hold only at index 1, while isPressed holds at indexes 1 and
  // 2.
  for (int i = 0; i < 5; ++i) {
    frames(1);
    pressedThisFrame.push_back(jump->wasPressedThisFrame());
    triggered.push_back(jump->triggered());
    held.push_back(jump->isPressed());
  }
  EXPECT_EQ(take(), (Calls{"2: started 1 0", "2: performed 1 0", "4: canceled 0 0"}));
  EXPECT_EQ(pressedThisFrame, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(triggered, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, false}));
}

// W and D together give (1, 1) scaled to length 1, hence 0.70710677 twice. Going from one non-zero
// value to another only performs: frames 2 and 3 have no new start. Frame 4 changes nothing and is
// silent. Reaching zero in frame 5 cancels, so the arrow key in frame 6 starts afresh.
TEST_F(ActionsTest, MoveValueIsTwoDimensionalAndNormalised) {
  PlayerInput& p = player();
  InputAction* move = p.findAction("Jugador/Move");
  record(move);
  script(R"({"events": [{"frame": 1, "key": "W", "action": "down"}, {"frame": 2, "key": "D", "action": "down"},
                        {"frame": 3, "key": "W", "action": "up"}, {"frame": 5, "key": "D", "action": "up"},
                        {"frame": 6, "key": "LeftArrow", "action": "down"}]})");
  frames(6);
  EXPECT_EQ(take(), (Calls{"1: started 0 1", "1: performed 0 1", "2: performed 0.70710677 0.70710677", "3: performed 1 0",
                           "5: canceled 0 0", "6: started -1 0", "6: performed -1 0"}));
  EXPECT_EQ(move->readValue(), glm::vec2(-1, 0));
}

TEST_F(ActionsTest, LookFollowsTheMouseDeltaAndFireTheLeftButton) {
  PlayerInput& p = player();
  record(p.findAction("Jugador/Look"));
  record(p.findAction("Jugador/Fire"));
  // The button event names no action, so it is a click: down in frame 3 and up again in frame 4,
  // which gives the second cancel.
  script(R"({"events": [{"frame": 1, "mouseDelta": [4, -2]}, {"frame": 2, "mouseDelta": [4, -2]},
                        {"frame": 3, "mouseButton": 0}]})");
  frames(4);
  // The same delta two frames running is no change; no delta ends the look.
  EXPECT_EQ(take(), (Calls{"1: started 4 -2", "1: performed 4 -2", "3: canceled 0 0", "3: started 1 0", "3: performed 1 0",
                           "4: canceled 0 0"}));
}

// A "performed" event on a waiting action also raises started first, as in frame 1; in frame 2 the
// action is already running, so only performed follows. A cancel needs no value and reports 0 0.
TEST_F(ActionsTest, ScriptedActionsDriveCallbacksAndHoldTheirValue) {
  PlayerInput& p = player();
  InputAction* move = p.findAction("Jugador/Move");
  record(move);
  script(R"({"events": [{"frame": 1, "inputAction": "Jugador/Move", "phase": "performed", "value": [0.5, 0]},
                        {"frame": 2, "inputAction": "Jugador/Move", "phase": "performed", "value": [0, -1]},
                        {"frame": 4, "inputAction": "Jugador/Move", "phase": "canceled"}]})");
  frames(3);
  EXPECT_EQ(take(), (Calls{"1: started 0.5 0", "1: performed 0.5 0", "2: performed 0 -1"}));
  EXPECT_EQ(move->readValue(), glm::vec2(0, -1));  // no key is held, the script's value stays
  frames(1);
  EXPECT_EQ(take(), (Calls{"4: canceled 0 0"}));
  EXPECT_EQ(move->phase(), InputActionPhase::Waiting);
}

// A scripted "started" stops at that phase, so the later "performed" does not start the action a
// second time. Without a "value" field a button reports 1 0.
TEST_F(ActionsTest, ScriptedStartedAloneAndButtonsWithoutValue) {
  PlayerInput& p = player();
  record(p.findAction("Jugador/Jump"));
  script(R"({"events": [{"frame": 1, "inputAction": "Jugador/Jump", "phase": "started"},
                        {"frame": 2, "inputAction": "Jugador/Jump", "phase": "performed"},
                        {"frame": 3, "inputAction": "Jugador/Jump", "phase": "canceled"}]})");
  frames(3);
  EXPECT_EQ(take(), (Calls{"1: started 1 0", "2: performed 1 0", "3: canceled 0 0"}));
}

// "UI/Submit" exists but its map is not the current one, while "Jugador/Volar" is in no map. Both
// end as one warning each, and neither raises a callback.
TEST_F(ActionsTest, ScriptedActionOfAMapNotInUseIsReportedAndIgnored) {
  PlayerInput& p = player();
  record(p.findAction("UI/Submit"));
  script(R"({"events": [{"frame": 1, "inputAction": "UI/Submit"}, {"frame": 1, "inputAction": "Jugador/Volar"}]})");
  frames(1);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "\"UI/Submit\""), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "\"Jugador/Volar\""), 1);
}

TEST_F(ActionsTest, ActionEventWithAnUnknownPhaseIsReportedNotTakenAsACancel) {
  PlayerInput& p = player();
  record(p.findAction("Jugador/Jump"));
  // Events go straight to the input service here, because the script parser would already refuse a
  // phase such as "soltado". An event handed over between frames takes effect in the next one, so
  // this is frame 1.
  world().service<Input>().uiEvent({ScriptedUiEvent::Kind::Action, "Jugador/Jump", {1, 0}, "performed"});
  frames(1);
  world().service<Input>().uiEvent({ScriptedUiEvent::Kind::Action, "Jugador/Jump", {0, 0}, "soltado"});
  frames(1);
  EXPECT_EQ(take(), (Calls{"1: started 1 0", "1: performed 1 0"}));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"soltado\""), 1);
  // The unknown phase left the action performed, so there is still something to cancel in frame 3.
  // The spelling with two l's is accepted as well.
  world().service<Input>().uiEvent({ScriptedUiEvent::Kind::Action, "Jugador/Jump", {0, 0}, "cancelled"});
  frames(1);
  EXPECT_EQ(take(), (Calls{"3: canceled 0 0"}));
}

TEST_F(ActionsTest, SwitchingTheMapMovesInputToTheOtherMap) {
  PlayerInput& p = player();
  EXPECT_EQ(p.currentActionMap()->name(), "Jugador");
  record(p.findAction("Jugador/Move"));
  record(p.findAction("Jugador/Jump"));
  record(p.findAction("UI/Submit"));
  script(R"({"events": [{"frame": 1, "key": "W", "action": "down"},
                        {"frame": 3, "key": "Space"}, {"frame": 3, "key": "Return"}]})");
  frames(1);
  EXPECT_EQ(take(), (Calls{"1: started 0 1", "1: performed 0 1"}));
  // The script never releases W, so the cancel that follows can only come from the switch. It is
  // raised inside the call, still in frame 1, before another frame runs.
  EXPECT_TRUE(p.switchCurrentActionMap("UI"));
  EXPECT_EQ(take(), (Calls{"1: canceled 0 0"}));  // the held move is let go
  EXPECT_EQ(p.currentActionMap()->name(), "UI");
  EXPECT_FALSE(p.findAction("Jugador/Move")->enabled());
  frames(2);
  EXPECT_EQ(take(), (Calls{"3: started 1 0", "3: performed 1 0"}));  // Submit only

  // A failed switch returns false, logs one error and keeps the current map, so the player is not
  // left without input.
  EXPECT_FALSE(p.switchCurrentActionMap("Menu"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Menu\""), 1);
  EXPECT_EQ(p.currentActionMap()->name(), "UI");
}

// Deactivating in frame 1 cancels the jump at once. Frame 2 passes inactive, and in frame 3 the
// set is active with Space still down, yet a button ignores a key that was already held. It takes
// the release in frame 4 and the press in frame 5 to start it again.
TEST_F(ActionsTest, DeactivatingCancelsAndAButtonHeldMeanwhileNeedsANewPress) {
  PlayerInput& p = player();
  record(p.findAction("Jugador/Jump"));
  script(R"({"events": [{"frame": 1, "key": "Space", "action": "down"}, {"frame": 4, "key": "Space", "action": "up"},
                        {"frame": 5, "key": "Space", "action": "down"}]})");
  frames(1);
  p.DeactivateInput();
  EXPECT_FALSE(p.inputIsActive());
  EXPECT_FALSE(p.actionSet()->enabled());
  frames(1);
  p.ActivateInput();
  frames(1);  // Space is still held: no new press
  EXPECT_EQ(take(), (Calls{"1: started 1 0", "1: performed 1 0", "1: canceled 0 0"}));
  frames(2);
  EXPECT_EQ(take(), (Calls{"5: started 1 0", "5: performed 1 0"}));
}

// Unlike a button, a value action picks up a key that was already held. D goes down in frame 1
// under the other map, and Navigate starts in frame 2, the first frame evaluated after the switch,
// not inside the switch itself.
TEST_F(ActionsTest, ValueHeldWhenEnabledStartsRightAway) {
  PlayerInput& p = player();
  record(p.findAction("UI/Navigate"));
  script(R"({"events": [{"frame": 1, "key": "D", "action": "down"}]})");
  frames(1);
  p.switchCurrentActionMap("UI");
  frames(1);
  EXPECT_EQ(take(), (Calls{"2: started 1 0", "2: performed 1 0"}));
}

TEST_F(ActionsTest, ExplicitUpdateReadsHeldInputAtOnceWithoutRepeatingCallbacks) {
  PlayerInput& p = player();
  record(p.findAction("Jugador/Move"));
  script(R"({"events": [{"frame": 1, "key": "W", "action": "down"}]})");
  frames(1);
  p.DeactivateInput();
  // Enables the set directly rather than through ActivateInput, then evaluates it by hand. No
  // frame runs, so all callbacks carry frame 1. The second update sees the same value and raises
  // nothing.
  p.actionSet()->enable();
  world().service<InputSystem>().update();
  world().service<InputSystem>().update();
  EXPECT_EQ(take(), (Calls{"1: started 0 1", "1: performed 0 1", "1: canceled 0 0", "1: started 0 1", "1: performed 0 1"}));
}

TEST_F(ActionsTest, DisabledComponentUnpairsAndEnablingPairsAgain) {
  PlayerInput& p = player();
  EXPECT_EQ(p.devices(), (std::vector<std::string>{"Keyboard", "Mouse"}));
  EXPECT_EQ(p.currentControlScheme(), "Keyboard&Mouse");
  EXPECT_TRUE(p.inputIsActive());
  p.setEnabled(false);
  EXPECT_TRUE(p.devices().empty());
  EXPECT_FALSE(p.inputIsActive());
  EXPECT_FALSE(p.actionSet()->enabled());
  // Pairing and the current map both come back with the component, without switchControlScheme or
  // switchCurrentActionMap being called.
  p.setEnabled(true);
  EXPECT_EQ(p.devices(), (std::vector<std::string>{"Keyboard", "Mouse"}));
  EXPECT_TRUE(p.currentActionMap()->enabled());
}

// Auto-switching is on here through the default argument, yet the Space press in frame 1 neither
// raises a callback nor pairs a device. The scripted action in frame 2 does not pass through
// device pairing and still arrives; with no phase given it starts and performs.
TEST_F(ActionsTest, NoSchemeMeansNoDeviceInputButScriptsStillReach) {
  PlayerInput& p = player("");
  EXPECT_TRUE(p.devices().empty());
  EXPECT_EQ(p.currentControlScheme(), "");
  record(p.findAction("Jugador/Jump"));
  script(R"({"events": [{"frame": 1, "key": "Space"}, {"frame": 2, "inputAction": "Jugador/Jump"}]})");
  frames(2);
  EXPECT_EQ(take(), (Calls{"2: started 1 0", "2: performed 1 0"}));
}

TEST_F(ActionsTest, TouchSchemeIgnoresKeysUnlessItMaySwitch) {
  PlayerInput& fixed = player(PlayerInput::kTouch, false);
  EXPECT_EQ(fixed.devices(), (std::vector<std::string>{"Touchscreen"}));
  record(fixed.findAction("Jugador/Jump"));
  script(R"({"events": [{"frame": 1, "key": "Space"}]})");
  frames(1);
  EXPECT_TRUE(take().empty());

  // The first player stays in the world with its recorder attached and shares the list. Seeing
  // only one set of jump callbacks below also shows that the fixed player still ignores Space.
  PlayerInput& switching = player(PlayerInput::kTouch, true);
  int changes = 0;
  // Connected after the player has entered the world, so its initial scheme is not counted. The
  // two changes are to the keyboard in frame 2 and back to touch in frame 4.
  switching.controlsChanged.connect([&](PlayerInput&) { ++changes; });
  record(switching.findAction("Jugador/Jump"));
  script(R"({"events": [{"frame": 2, "key": "Space"}, {"frame": 4, "touch": 1, "phase": "began", "position": [5, 5]}]})");
  frames(2);
  EXPECT_EQ(switching.currentControlScheme(), "Keyboard&Mouse");
  EXPECT_EQ(switching.devices(), (std::vector<std::string>{"Keyboard", "Mouse"}));
  EXPECT_EQ(take(), (Calls{"2: started 1 0", "2: performed 1 0", "3: canceled 0 0"}));  // the switching press counts
  frames(2);
  EXPECT_EQ(switching.currentControlScheme(), "Touch");
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(switching.switchControlScheme("Gamepad"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Gamepad\""), 1);
}

TEST_F(ActionsTest, LevelBoundCallbacksGetEveryPhaseAndPlainMessagesOnlyPerformed) {
  // Of the four bindings, the first two are good, the third names an action that does not exist
  // and the fourth a message the receiver lacks. Each bad one must log a single error without
  // stopping the good ones from working.
  const char* scene = R"({"objects": [
    {"id": "r", "name": "Receptor", "components": [{"type": "ReceptorAcciones"}]},
    {"id": "h", "name": "Heroe", "components": [{"type": "PlayerInput", "fields": {
      "actions": "input/acciones.json",
      "actionEvents": [
        {"action": "Jugador/Move", "target": {"ref": "r"}, "message": "OnMove"},
        {"action": "Jugador/Pause", "target": {"ref": "r"}, "message": "Alternar"},
        {"action": "Jugador/Volar", "target": {"ref": "r"}, "message": "OnMove"},
        {"action": "Jugador/Jump", "target": {"ref": "r"}, "message": "NoExiste"}
      ]}}]}
  ]})";
  auto loaded = loadSceneText(world(), scene, "escena.json");
  ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0]);
  // Loading only builds the objects; the test itself has to enter each root into the world.
  for (GameObject* r : loaded.roots) world().enter(*r);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Jugador/Volar\""), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"NoExiste\""), 1);

  // This receiver's strings have no frame number, unlike those made by record().
  auto* receptor = world().find("Receptor")->getComponent<ReceptorAcciones>();
  script(R"({"events": [{"frame": 1, "key": "A", "action": "down"}, {"frame": 2, "key": "A", "action": "up"},
                        {"frame": 3, "key": "Escape"}]})");
  frames(4);
  EXPECT_EQ(receptor->calls, (std::vector<std::string>{"started -1 0", "performed -1 0", "canceled 0 0"}));
  EXPECT_EQ(receptor->toggles, 1);  // Escape started, performed and canceled: one toggle
}

TEST_F(ActionsTest, PlayerWithoutActionSetHasNoMapAndSaysSoWhenAskedToSwitch) {
  // The object is created directly in the world and the component added with its actions field
  // unset, which leaves both the set and the current map null.
  GameObject& o = world().createObject("SinAcciones");
  auto& p = o.addComponent<PlayerInput>();
  EXPECT_EQ(p.actionSet(), nullptr);
  EXPECT_EQ(p.currentActionMap(), nullptr);
  EXPECT_FALSE(p.switchCurrentActionMap("UI"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "no hay conjunto de acciones"), 1);
  frames(2);  // nothing to evaluate, nothing breaks
}

}  // namespace
}  // namespace savia::test
