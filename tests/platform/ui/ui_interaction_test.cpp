/*
 * Plays pointer, touch, key and scripted input into a world with one canvas and checks what
 * buttons, joysticks, labels, selection and canvas groups make of it. Input is queued first and
 * takes effect when frames() runs, so the order is queue, run frames, then read the result.
 * Buttons made by the fixture append their object's name to a shared list, which takeClicks()
 * hands over and empties, so each check sees only the clicks since the last one. Positions are
 * pixels on a 1280 by 720 screen with the origin at the bottom left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "platform/ui/ui.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Counts a named message; stands for a level's button handler.
class ContadorClics : public Component {
  SAVIA_COMPONENT(ContadorClics)
 public:
  // These names are what a scene file's onClick entries and LevelCall::bind() look up, so renaming
  // one here breaks the texts that use it. One is registered as a message and the other as an
  // operation, yet the scene text below names both under "operation".
  static void reflect(Reflect<ContadorClics>& r) {
    r.message<&ContadorClics::Pulsado>("Pulsado").operation<&ContadorClics::Sumar>("Sumar");
  }
  void Pulsado() { ++count; }
  void Sumar(int n) { sum += n; }
  int count = 0;
  int sum = 0;
};
SAVIA_REGISTER(ContadorClics)

// Notes, in its update, whether a button clicked during this frame.
class VigiaBoton : public Component {
  SAVIA_COMPONENT(VigiaBoton)
 public:
  // Borrowed from the world and set by the test after the component is added; update() skips a
  // null.
  UiButton* button = nullptr;
  std::vector<long> seen;
  void update() override {
    // The frame number is kept, not just a flag, so a test can tell that update() saw the click in
    // the very frame of the release.
    if (button && button->clickedThisFrame()) seen.push_back(world().time().frameCount);
  }
};
SAVIA_REGISTER(VigiaBoton)

// Draws a label only while `frames` is positive.
class Etiquetador : public Component {
  SAVIA_COMPONENT(Etiquetador)
 public:
  int frames = 1;
  void update() override {
    // The count drops after the comparison: starting from 1, the first update draws and leaves 0,
    // and the second draws nothing.
    if (frames-- > 0) world().service<UiService>().label({10, 10, 200, 50}, "FPS: 60", 30, Color{0, 1, 0, 1});
  }
};
SAVIA_REGISTER(Etiquetador)

class UiInteractionTest : public WorldTest {
 public:
  // Some table tests call TearDown() and SetUp() themselves to get a new world for each case. This
  // replaces the world and the canvas but does not empty clicks, so those tests have to drain the
  // list with takeClicks().
  void SetUp() override {
    WorldTest::SetUp();
    // Without capture the countCaptured() checks would have no messages to count.
    world().log().setCapture(true);
    world().service<Input>().setScreenSize(1280, 720);
    canvas = &world().createObject("Lienzo");
    canvas->addComponent<UiCanvas>();
  }
  void script(std::string_view text) {
    auto r = parseInputScript(text, "prueba.json");
    // A failed ASSERT leaves only this helper, not the calling test, which would go on without a
    // script. Event frames count from the start of the world, so a script set after two frames
    // begins at frame 3.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    world().service<Input>().setScript(std::move(r.events));
  }
  // A rectangle with its bottom-left corner at `at`.
  GameObject& rect(const std::string& name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    // No parent means the fixture's canvas. For a child of another rect, `at` is measured from
    // that rect's bottom-left corner.
    GameObject& o = world().createObject(name, &(parent ? parent : canvas)->transform());
    auto& r = o.addComponent<UiRect>();
    // With both anchors on one point the rect does not stretch with its parent, so sizeDelta is
    // its full size; with the pivot at zero too, anchoredPosition is the corner itself.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = at;
    r.sizeDelta = size;
    return o;
  }
  // By default the button covers x 500 to 700 and y 300 to 400, which is why so many tests click
  // at (600, 350), its middle.
  UiButton& button(const std::string& name, glm::vec2 at = {500, 300}, glm::vec2 size = {200, 100}) {
    GameObject& o = rect(name, at, size);
    o.addComponent<UiImage>();
    auto& b = o.addComponent<UiButton>();
    // A runtime listener, which a clone does not receive. It reads the name when the click
    // happens, through a reference to an object that the world owns.
    b.onClick.addListener([this, &o] { clicks.push_back(o.name()); });
    return b;
  }
  UiJoystick& stick(const std::string& name, glm::vec2 centre, float range = 50, float deadZone = 0) {
    GameObject& o = rect(name, centre - glm::vec2(75), {150, 150});
    // Moving the pivot to the middle makes anchoredPosition mean the centre, so the corner
    // position given to rect() is replaced. A stick at (200, 200) covers 125 to 275 on both axes,
    // and a drag of `range` pixels from the centre gives length 1.
    o.getComponent<UiRect>()->pivot = {0.5f, 0.5f};
    o.getComponent<UiRect>()->anchoredPosition = centre;
    o.addComponent<UiImage>();
    auto& j = o.addComponent<UiJoystick>();
    j.handleRange = range;
    j.deadZone = deadZone;
    return j;
  }
  // A left click at a point: move there, press, release on the next frame.
  void clickAt(glm::vec2 p) {
    world().service<Input>().mouseMoveEvent(p);
    world().service<Input>().mouseButtonEvent(0, true);
    // Press and release fall in different frames, so a click takes two frames and shows up in the
    // second.
    frames(1);
    world().service<Input>().mouseButtonEvent(0, false);
    frames(1);
  }
  std::vector<std::string> takeClicks() {
    auto out = clicks;
    clicks.clear();
    return out;
  }
  // Owned by the world, so it is valid only until TearDown(); SetUp() points it at the new canvas.
  GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

TEST_F(UiInteractionTest, MouseClickOnAButtonClicksItOnRelease) {
  UiButton& b = button("Boton");
  auto& watcher = world().createObject("Vigia").addComponent<VigiaBoton>();
  watcher.button = &b;
  // Move and press are queued together and handled in frame 1; the release comes in frame 2, the
  // number the watcher notes.
  world().service<Input>().mouseMoveEvent({600, 350});
  world().service<Input>().mouseButtonEvent(0, true);
  frames(1);
  EXPECT_TRUE(b.isPressed());
  EXPECT_TRUE(takeClicks().empty());  // pressing alone is not a click
  world().service<Input>().mouseButtonEvent(0, false);
  frames(1);
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
  EXPECT_FALSE(b.isPressed());
  EXPECT_EQ(watcher.seen, (std::vector<long>{2}));  // seen in the same frame's update

  clickAt({400, 350});  // beside it
  EXPECT_TRUE(takeClicks().empty());
}

TEST_F(UiInteractionTest, ReleasingAwayFromTheButtonDoesNotClick) {
  button("Boton");
  // The press lands on the button in frame 1, the pointer moves 200 pixels past its right edge in
  // frame 2, and the release in frame 3 finds nothing to click.
  script(R"({"events": [{"frame": 1, "mouse": [600, 350]}, {"frame": 1, "mouseButton": 0, "action": "down"},
                        {"frame": 2, "mouse": [900, 350]}, {"frame": 3, "mouseButton": 0, "action": "up"}]})");
  frames(3);
  EXPECT_TRUE(takeClicks().empty());
}

TEST_F(UiInteractionTest, ScriptedTouchTapClicksTheButton) {
  button("Boton");
  // Both taps land 10 pixels inside opposite corners of the button. The second begins and ends in
  // frame 3, so a press must not be lost when its release comes in the same frame.
  script(R"({"events": [{"frame": 1, "touch": 4, "phase": "began", "position": [510, 310]},
                        {"frame": 2, "touch": 4, "phase": "ended", "position": [510, 310]},
                        {"frame": 3, "touch": 5, "phase": "began", "position": [690, 390]},
                        {"frame": 3, "touch": 5, "phase": "ended", "position": [690, 390]}]})");
  frames(2);
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
  frames(1);
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));  // a tap within one frame counts too
}

TEST_F(UiInteractionTest, ClickNeedsAnActiveInteractableUnblockedButton) {
  struct Case {
    const char* name;
    // Runs after the button is made, so a panel added here is a later sibling and is drawn over
    // it.
    std::function<void(UiInteractionTest&, UiButton&)> setup;
    bool clicks;
  };
  const Case cases[] = {
      {"plain", [](UiInteractionTest&, UiButton&) {}, true},
      {"non-interactable", [](UiInteractionTest&, UiButton& b) { b.interactable = false; }, false},
      {"inactive", [](UiInteractionTest&, UiButton& b) { b.gameObject().setActive(false); }, false},
      {"component disabled", [](UiInteractionTest&, UiButton& b) { b.setEnabled(false); }, false},
      {"inside a non-interactable group",
       [](UiInteractionTest&, UiButton& b) { b.gameObject().addComponent<UiCanvasGroup>().interactable = false; }, false},
      {"under a panel drawn later",
       [](UiInteractionTest& t, UiButton&) { t.rect("Panel", {0, 0}, {1280, 720}).addComponent<UiImage>(); }, false},
      {"under a panel whose group lets pointers through",
       [](UiInteractionTest& t, UiButton&) {
         // The panel still has an image over the whole screen; only its group takes it out of hit
         // testing.
         GameObject& p = t.rect("Panel", {0, 0}, {1280, 720});
         p.addComponent<UiImage>();
         p.addComponent<UiCanvasGroup>().blocksRaycasts = false;
       },
       true},
      {"under a panel that is no raycast target",
       [](UiInteractionTest& t, UiButton&) { t.rect("Panel", {0, 0}, {1280, 720}).addComponent<UiImage>().raycastTarget = false; },
       true},
      {"under an invisible but blocking group",
       [](UiInteractionTest& t, UiButton&) {
         // Alpha 0 hides the panel but does not stop it from catching the pointer; only
         // blocksRaycasts or raycastTarget does that.
         GameObject& p = t.rect("Panel", {0, 0}, {1280, 720});
         p.addComponent<UiImage>();
         p.addComponent<UiCanvasGroup>().alpha = 0;
       },
       false},
      {"in a canvas that is switched off",
       [](UiInteractionTest& t, UiButton&) { t.canvas->getComponent<UiCanvas>()->setEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own world, so a switched-off canvas or an extra panel does not reach the
    // next one. The calls stay paired: the first TearDown() ends the world made before the test
    // body, and the last SetUp() is matched by the one that runs after it.
    TearDown();
    SetUp();
    UiButton& b = button("Boton");
    c.setup(*this, b);
    clickAt({600, 350});
    EXPECT_EQ(takeClicks().size(), c.clicks ? 1u : 0u) << c.name;
  }
}

TEST_F(UiInteractionTest, TopmostOfOverlappingButtonsTakesTheClickAndLabelsPassItToTheirButton) {
  button("Abajo", {500, 300});
  // This one covers x 550 to 750 and y 320 to 420, so (600, 350) lies on both, and the later
  // sibling wins.
  UiButton& top = button("Arriba", {550, 320});
  // Placed from the upper button's corner, the label covers x 550 to 600 and y 320 to 340.
  GameObject& label = rect("Texto", {0, 0}, {50, 20}, &top.gameObject());
  label.addComponent<UiText>().text = "Jugar";
  clickAt({600, 350});
  EXPECT_EQ(takeClicks(), (Names{"Arriba"}));
  clickAt({560, 325});  // on the label, a child of the upper button
  EXPECT_EQ(takeClicks(), (Names{"Arriba"}));
  clickAt({510, 310});  // only the lower one there
  EXPECT_EQ(takeClicks(), (Names{"Abajo"}));
  // Hit testing returns the label itself; it is the click that goes on up to the button holding
  // it.
  EXPECT_EQ(world().service<UiService>().hitTest({560, 325}), &label);
}

TEST_F(UiInteractionTest, HigherSortingOrderCanvasIsOnTop) {
  GameObject& front = world().createObject("Frente");
  // Order 5 puts this canvas above the first one, which keeps its default order, and -1 puts it
  // below. Creation order alone would not explain both results.
  front.addComponent<UiCanvas>().sortingOrder = 5;
  button("Boton");  // on the first canvas, created later
  rect("Cubierta", {0, 0}, {1280, 720}, &front).addComponent<UiImage>();
  clickAt({600, 350});
  EXPECT_TRUE(takeClicks().empty());
  front.getComponent<UiCanvas>()->sortingOrder = -1;
  clickAt({600, 350});
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
}

TEST_F(UiInteractionTest, LockedCursorPointsAtNothing) {
  button("Boton");
  // The pointer still moves to the button, but a locked cursor has no position on the screen to
  // hit with. Confined, tried next, keeps it usable.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  clickAt({600, 350});
  EXPECT_TRUE(takeClicks().empty());
  world().service<UiService>().setCursor(CursorLockMode::Confined, true);
  clickAt({600, 350});
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
}

TEST_F(UiInteractionTest, ScriptedClickByPathSkipsHitTestingButNotTheButtonState) {
  UiButton& b = button("Boton");
  rect("Panel", {0, 0}, {1280, 720}).addComponent<UiImage>();  // covers it; a script click ignores that
  // One event per state of the button: clickable in frame 1, not interactable in frame 2, inactive
  // in frame 3. Frame 4 then tries a path that does not exist and an object without a button.
  script(R"({"events": [{"frame": 1, "click": "Lienzo/Boton"}, {"frame": 2, "click": "Lienzo/Boton"},
                        {"frame": 3, "click": "Lienzo/Boton"}, {"frame": 4, "click": "Lienzo/Nada"},
                        {"frame": 4, "click": "Lienzo/Panel"}]})");
  frames(1);
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
  b.interactable = false;
  frames(1);
  EXPECT_TRUE(takeClicks().empty());
  b.interactable = true;
  b.gameObject().setActive(false);
  frames(1);
  EXPECT_TRUE(takeClicks().empty());
  // Two of the three clicks were refused and left an Info line each; a path that cannot be clicked
  // at all is logged as an Error instead.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "\"Lienzo/Boton\""), 2);
  frames(1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Lienzo/Nada\""), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Lienzo/Panel\" no tiene UiButton"), 1);
}

TEST_F(UiInteractionTest, LevelListenersStayWhenRuntimeOnesAreRemoved) {
  const char* scene = R"({"objects": [
    {"id": "m", "name": "Menu", "components": [{"type": "ContadorClics"}]},
    {"id": "c", "name": "Lienzo2", "components": [{"type": "UiCanvas"}], "children": [
      {"id": "b", "name": "Boton", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                      "anchoredPosition": [0, 0], "sizeDelta": [100, 100]}},
        {"type": "UiImage"},
        {"type": "UiButton", "fields": {"onClick": [{"target": {"ref": "m"}, "operation": "Pulsado"},
                                                    {"target": {"ref": "m"}, "operation": "Sumar", "argument": 10}]}}]}]}
  ]})";
  // A misnamed level listener is the file's fault, found when it is read.
  std::string misnamed = scene;
  // The argument goes along with the name, so the changed text is still valid JSON and has exactly
  // one fault, matching the single error expected.
  const std::string good = "\"Sumar\", \"argument\": 10";
  misnamed.replace(misnamed.find(good), good.size(), "\"Ausente\"");
  auto refused = loadSceneText(world(), misnamed, "menu.json");
  EXPECT_FALSE(refused.ok);
  ASSERT_EQ(refused.errors.size(), 1u);
  EXPECT_NE(refused.errors[0].find("no component of the object \"m\" has the operation \"Ausente\""), std::string::npos)
      << refused.errors[0];

  auto loaded = loadSceneText(world(), scene, "menu.json");
  ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0]);
  // Loading only builds the objects; the roots have to enter the world before find() and clicks
  // can reach them.
  for (GameObject* r : loaded.roots) world().enter(*r);
  auto* counter = world().find("Menu")->getComponent<ContadorClics>();
  auto* b = world().find("Lienzo2/Boton")->getComponent<UiButton>();
  int first = 0, second = 0;
  b->onClick.addListener([&] { ++first; });
  ListenerId id = b->onClick.addListener([&] { ++second; });

  // The button sits in the corner of its own canvas and covers 0 to 100 on both axes, so this is
  // its middle.
  clickAt({50, 50});
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(counter->sum, 10) << "a level listener with its constant argument";

  // Only the listener with this id goes: the next click raises first to 2 and leaves second at 1.
  b->onClick.removeListener(id);
  clickAt({50, 50});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);

  // Clears the listeners added in code and leaves the two from the scene text. The third click
  // therefore still raises count to 3 while first stays at 2.
  b->onClick.removeAllListeners();
  clickAt({50, 50});
  EXPECT_EQ(counter->count, 3);  // the level's listener is still there
  EXPECT_EQ(first, 2);
  EXPECT_FALSE(b->onClick.hasRuntimeListeners());
  EXPECT_EQ(b->onClick.persistentListeners().size(), 2u);
}

TEST_F(UiInteractionTest, ClonedButtonKeepsLevelListenersButNotRuntimeOnes) {
  GameObject& menu = world().createObject("Menu");
  auto& counter = menu.addComponent<ContadorClics>();
  UiButton& b = button("Boton");
  // The target is an object outside the button, so the clone's call still reaches this same
  // counter.
  b.onClick.addPersistentListener(*LevelCall::bind(counter, "Pulsado"));
  GameObject& copy = world().instantiate(b.gameObject(), &canvas->transform());
  copy.setName("Copia");
  // Called directly, without pointer or frame. The empty list afterwards shows that the
  // name-recording listener stayed with the original.
  copy.getComponent<UiButton>()->click();
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(takeClicks().empty());
}

// A drag by one finger: down at the stick's centre plus `from`, moved to
// centre plus `to` on the next frame; returns the value then.
glm::vec2 dragStick(UiInteractionTest& t, UiJoystick& j, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 centre = j.gameObject().getComponent<UiRect>()->screenPivot();
  // The finger is still down when the helper returns, so callers can release it, move it on or
  // check what is being held. The frame between the two events lets the stick take the finger
  // before it moves.
  t.world().service<Input>().touchEvent(1, TouchPhase::Began, centre + from);
  t.frames(1);
  t.world().service<Input>().touchEvent(1, TouchPhase::Moved, centre + to);
  t.frames(1);
  return j.direction();
}

TEST_F(UiInteractionTest, JoystickValueFromADragWithDeadZoneAndLimit) {
  struct Case {
    // Distance dragged from the centre, in pixels. The value is this divided by the range of 50
    // and cut to length 1: (30, 40) gives (0.6, 0.8), and (300, 400), ten times as far, gives the
    // same.
    glm::vec2 offset;
    float deadZone;
    UiAxisOptions axes;
    glm::vec2 value;
  };
  const Case cases[] = {
      {{25, 0}, 0, UiAxisOptions::Both, {0.5f, 0}},
      {{0, -50}, 0, UiAxisOptions::Both, {0, -1}},
      {{30, 40}, 0, UiAxisOptions::Both, {0.6f, 0.8f}},
      {{300, 400}, 0, UiAxisOptions::Both, {0.6f, 0.8f}},  // beyond the range: length 1
      {{5, 0}, 0.2f, UiAxisOptions::Both, {0, 0}},         // inside the dead zone
      {{10, 0}, 0.2f, UiAxisOptions::Both, {0, 0}},        // exactly on it: still nothing
      {{11, 0}, 0.2f, UiAxisOptions::Both, {0.22f, 0}},    // past it: the plain value, not rescaled
      {{30, 40}, 0, UiAxisOptions::Horizontal, {0.6f, 0}},
      {{30, 40}, 0.7f, UiAxisOptions::Vertical, {0, 0.8f}},
  };
  for (const Case& c : cases) {
    // A new world also drops the finger that dragStick() left down in the case before.
    TearDown();
    SetUp();
    UiJoystick& j = stick("Stick", {200, 200}, 50, c.deadZone);
    j.axisOptions = c.axes;
    const glm::vec2 v = dragStick(*this, j, {0, 0}, c.offset);
    // Values such as 0.6 have no exact float form, hence the tolerance. The two accessors below
    // must match direction() exactly, as they report the same value.
    EXPECT_NEAR(v.x, c.value.x, 1e-5) << c.offset.x << "," << c.offset.y << " dz " << c.deadZone;
    EXPECT_NEAR(v.y, c.value.y, 1e-5) << c.offset.x << "," << c.offset.y << " dz " << c.deadZone;
    EXPECT_EQ(j.horizontal(), v.x);
    EXPECT_EQ(j.vertical(), v.y);
  }
}

TEST_F(UiInteractionTest, JoystickLetsGoOnReleaseAndMovesItsHandle) {
  UiJoystick& j = stick("Stick", {200, 200});
  GameObject& knob = rect("Mando", {0, 0}, {40, 40}, &j.gameObject());
  // The stick moves this rect along with the finger; it is a child, so its offset is relative to
  // the stick.
  j.handleRect = handleOf(knob.getComponent<UiRect>());
  dragStick(*this, j, {0, 0}, {25, 0});
  EXPECT_TRUE(j.isDragging());
  EXPECT_EQ(knob.getComponent<UiRect>()->anchoredPosition, glm::vec2(25, 0));  // half of the 50 px travel
  // The finger lifts where it was, 25 pixels right of the centre, so the zero that follows comes
  // from letting go and not from the position.
  world().service<Input>().touchEvent(1, TouchPhase::Ended, {225, 200});
  frames(1);
  EXPECT_FALSE(j.isDragging());
  EXPECT_EQ(j.direction(), glm::vec2(0));
  EXPECT_EQ(knob.getComponent<UiRect>()->anchoredPosition, glm::vec2(0));
}

TEST_F(UiInteractionTest, DragStartingOutsideTheStickDoesNotTakeIt) {
  // The stick ends at x 275 and the finger goes down at 600, then moves to 220. Where a touch
  // begins decides what it drives, not where it goes later.
  UiJoystick& j = stick("Stick", {200, 200});
  // Down well right of the stick, then across its centre and onto it.
  const glm::vec2 v = dragStick(*this, j, {400, 0}, {20, 0});
  EXPECT_FALSE(j.isDragging());
  EXPECT_EQ(v, glm::vec2(0));
  // The same with the mouse.
  script(R"({"events": [{"frame": 3, "mouse": [700, 200]}, {"frame": 3, "mouseButton": 0, "action": "down"},
                        {"frame": 4, "mouse": [220, 200]}]})");
  // dragStick() already used frames 1 and 2, which is why the script starts at frame 3.
  frames(2);
  EXPECT_EQ(j.direction(), glm::vec2(0));
}

TEST_F(UiInteractionTest, TwoFingersDriveTwoSticksAndASecondFingerCannotStealOne) {
  UiJoystick& left = stick("Izquierdo", {200, 200});
  UiJoystick& right = stick("Derecho", {1000, 200});
  Input& in = world().service<Input>();
  in.touchEvent(1, TouchPhase::Began, {200, 200});
  in.touchEvent(2, TouchPhase::Began, {1000, 200});
  frames(1);
  // Finger 1 ends 50 pixels above its centre, which is full up, and finger 2 ends 25 left of its
  // own, which is half.
  in.touchEvent(1, TouchPhase::Moved, {200, 250});
  in.touchEvent(2, TouchPhase::Moved, {975, 200});
  in.touchEvent(3, TouchPhase::Began, {205, 200});  // lands on the left stick, already held
  frames(1);
  // Had finger 3 taken the left stick, this would turn its value to (-1, 0), since the point is 50
  // pixels left of the centre.
  in.touchEvent(3, TouchPhase::Moved, {150, 200});
  frames(1);
  EXPECT_EQ(left.direction(), glm::vec2(0, 1));
  EXPECT_EQ(right.direction(), glm::vec2(-0.5f, 0));
}

TEST_F(UiInteractionTest, StickFollowsBoundKeysAndMouseButtonOnDesktop) {
  UiJoystick& move = stick("Mover", {200, 200});
  move.keyUp = {"W"};
  move.keyDown = {"S"};
  move.keyLeft = {"A"};
  move.keyRight = {"D"};
  UiJoystick& fire = stick("Disparar", {1000, 200});
  fire.mouseButton = 0;
  // A bound mouse button drives a stick only while the cursor is locked.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  // The mouse event has no action and acts as a press of one frame: the stick is up in frame 2 and
  // back at zero in frame 3, with no release in the script.
  script(R"({"events": [{"frame": 1, "key": "W", "action": "down"}, {"frame": 2, "key": "D", "action": "down"},
                        {"frame": 2, "mouseButton": 0}, {"frame": 3, "key": "W", "action": "up"},
                        {"frame": 3, "key": "D", "action": "up"}]})");
  frames(1);
  EXPECT_EQ(move.direction(), glm::vec2(0, 1));
  frames(1);
  // W and D together give (1, 1), which is cut to length 1, so each axis is 1 divided by the
  // square root of 2.
  EXPECT_NEAR(move.horizontal(), 0.7071068f, 1e-6);
  EXPECT_NEAR(move.vertical(), 0.7071068f, 1e-6);
  EXPECT_EQ(fire.direction(), glm::vec2(0, 1));
  frames(1);
  EXPECT_EQ(move.direction(), glm::vec2(0));
  EXPECT_EQ(fire.direction(), glm::vec2(0));
}

// With a free cursor the left button belongs to what the pointer is on: a
// click on a button must not fire through a stick bound to that button.
TEST_F(UiInteractionTest, AStickBoundToTheMouseButtonIgnoresItWhileTheCursorIsFree) {
  UiJoystick& fire = stick("Disparar", {1000, 200});
  fire.mouseButton = 0;
  button("Saltar", {100, 500});
  world().service<Input>().mouseMoveEvent({150, 520});
  // The pointer is on the "Saltar" button, which covers x 100 to 300 and y 500 to 600, while the
  // stick is elsewhere on the screen.
  world().service<Input>().mouseButtonEvent(0, true);
  frames(1);
  EXPECT_EQ(fire.direction(), glm::vec2(0)) << "a press on a button is not a shot";
  world().service<Input>().mouseButtonEvent(0, false);
  frames(1);
  EXPECT_EQ(takeClicks(), Names{"Saltar"});
  // The first press was released and handled before the lock, so the next one is new and meets a
  // locked cursor.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  world().service<Input>().mouseButtonEvent(0, true);
  frames(1);
  EXPECT_EQ(fire.direction(), glm::vec2(0, 1)) << "a locked cursor aims: the button fires";
}

// The touch controls leave the screen while keyboard and a locked mouse
// play, and come back with the first touch; hidden, they are not hit, and
// their key bindings still work.
TEST_F(UiInteractionTest, TouchControlsShowOnceATouchIsSeenAndHideWhileKeyboardAndMousePlay) {
  UiJoystick& move = stick("Mover", {200, 200});
  move.keyUp = {"W"};
  UiButton& saltar = button("Saltar", {900, 500});
  GameObject& otro = world().createObject("Menu");
  // A second canvas without a stick; its button has to stay visible when the touch controls go.
  otro.addComponent<UiCanvas>();
  GameObject& volver = rect("Volver", {500, 500}, {100, 50}, &otro);
  volver.addComponent<UiImage>();
  volver.addComponent<UiButton>();
  UiService& ui = world().service<UiService>();
  // Looks in the draw order itself, so the test checks what is drawn as well as what
  // touchControlsShown() reports.
  auto dibujado = [&](const GameObject& o) {
    const auto orden = ui.drawOrder();
    return std::find(orden.begin(), orden.end(), &o) != orden.end();
  };

  frames(1);
  EXPECT_TRUE(ui.touchControlsShown()) << "a free cursor can still use them";
  ui.setCursor(CursorLockMode::Locked, false);
  frames(1);
  EXPECT_FALSE(ui.touchControlsShown());
  EXPECT_FALSE(dibujado(move.gameObject()));
  EXPECT_FALSE(dibujado(saltar.gameObject()));
  EXPECT_TRUE(dibujado(volver)) << "a button of a canvas without sticks is no touch control";
  // The point lies on "Saltar", which covers x 900 to 1100 and y 500 to 600; null means that a
  // hidden control cannot be hit.
  EXPECT_EQ(ui.hitTest({950, 550}), nullptr);
  world().service<Input>().keyEvent("W", true);
  frames(1);
  EXPECT_EQ(move.direction(), glm::vec2(0, 1)) << "hidden, the stick still follows its keys";
  world().service<Input>().keyEvent("W", false);

  // The cursor is still locked, so it is the touch alone that brings the controls back.
  world().service<Input>().touchEvent(0, TouchPhase::Began, {950, 550});
  frames(1);
  EXPECT_TRUE(ui.touchControlsShown());
  EXPECT_TRUE(dibujado(saltar.gameObject()));
  world().service<Input>().touchEvent(0, TouchPhase::Ended, {950, 550});
  frames(1);
  EXPECT_EQ(takeClicks(), Names{"Saltar"}) << "the touch that shows them also presses";
  EXPECT_TRUE(ui.touchControlsShown()) << "they stay once a touch was seen";

  // Cursor and stick are as they were before the touch; a key press is enough to hide the controls
  // again.
  world().service<Input>().keyEvent("W", true);
  frames(1);
  EXPECT_FALSE(ui.touchControlsShown()) << "the keyboard takes over again";
}

TEST_F(UiInteractionTest, ScriptedJoystickValueHoldsUntilChangedAndADragOverridesIt) {
  UiJoystick& j = stick("Stick", {200, 200});
  // The timeline is: scripted value in frames 1 and 2, a finger on the stick in frame 3, its
  // release in frame 4, and the scripted zero in frame 5. The bad path in frame 5 must only log an
  // error.
  script(R"({"events": [{"frame": 1, "joystick": "Lienzo/Stick", "value": [0.3, -0.4]},
                        {"frame": 5, "joystick": "Lienzo/Stick", "value": [0, 0]},
                        {"frame": 5, "joystick": "Lienzo/Nada", "value": [1, 0]}]})");
  frames(2);
  EXPECT_EQ(j.direction(), glm::vec2(0.3f, -0.4f));
  world().service<Input>().touchEvent(1, TouchPhase::Began, {200, 200});
  frames(1);
  EXPECT_EQ(j.direction(), glm::vec2(0));  // the finger rests at the centre
  world().service<Input>().touchEvent(1, TouchPhase::Ended, {200, 200});
  frames(1);
  EXPECT_EQ(j.direction(), glm::vec2(0.3f, -0.4f));  // back to the scripted value
  frames(1);
  EXPECT_EQ(j.direction(), glm::vec2(0));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "\"Lienzo/Nada\""), 1);
}

TEST_F(UiInteractionTest, StickThatGoesInactiveMidDragLetsGo) {
  UiJoystick& j = stick("Stick", {200, 200});
  dragStick(*this, j, {0, 0}, {0, 50});
  EXPECT_EQ(j.direction(), glm::vec2(0, 1));
  // Switching the object off drops the drag at once; the value is read before another frame runs.
  j.gameObject().setActive(false);
  EXPECT_EQ(j.direction(), glm::vec2(0));
  j.gameObject().setActive(true);
  // Finger 1 never lifted and is now 60 pixels above the centre, so a stick that still held it
  // would read (0, 1).
  world().service<Input>().touchEvent(1, TouchPhase::Moved, {200, 260});
  frames(1);
  EXPECT_EQ(j.direction(), glm::vec2(0));  // the old finger no longer holds it
}

TEST_F(UiInteractionTest, LabelsLastOneFrame) {
  world().createObject("FPS").addComponent<Etiquetador>();
  frames(1);
  // Labels drawn in update() are still there once the frame is over, and go when the next one
  // runs. The component draws only once, so the second frame leaves the list empty.
  const auto& labels = world().service<UiService>().labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "FPS: 60");
  EXPECT_EQ(labels[0].fontSize, 30);
  EXPECT_EQ(labels[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(labels[0].rect.width, 200);
  frames(1);
  EXPECT_TRUE(world().service<UiService>().labels().empty());
}

TEST_F(UiInteractionTest, ClickSelectsAndTheSubmitKeyClicksTheSelection) {
  auto& es = world().createObject("EventSystem").addComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(world()), &es);
  UiButton& b = button("Boton");
  clickAt({600, 350});
  EXPECT_EQ(es.selected(), &b.gameObject());
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
  // No pointer is involved: the key clicks whatever the mouse click before it selected.
  world().service<Input>().keyEvent("Return", true);
  frames(1);
  EXPECT_EQ(takeClicks(), (Names{"Boton"}));
  world().service<Input>().keyEvent("Return", false);
  clickAt({100, 100});  // on nothing: the selection clears
  EXPECT_EQ(es.selected(), nullptr);
  // The selection was just cleared, so it is set by hand to test the other case: after the object
  // is destroyed, selected() gives null and not a stale pointer.
  es.setSelected(&b.gameObject());
  world().destroy(b.gameObject());
  frames(1);
  EXPECT_EQ(es.selected(), nullptr);
}

TEST_F(UiInteractionTest, GroupsCombineDownTheTree) {
  GameObject& outer = rect("Exterior", {0, 0}, {400, 400});
  auto& g1 = outer.addComponent<UiCanvasGroup>();
  g1.alpha = 0.5f;
  GameObject& inner = rect("Interior", {0, 0}, {100, 100}, &outer);
  auto& g2 = inner.addComponent<UiCanvasGroup>();
  g2.alpha = 0.5f;
  // Alphas multiply down the tree: 0.5 times 0.5 is 0.25.
  EXPECT_FLOAT_EQ(uiGroupAlpha(inner), 0.25f);
  g1.interactable = false;
  EXPECT_FALSE(uiGroupInteractable(inner));
  // Cuts the inner group off from the outer one for both properties: its alpha is its own 0.5
  // again, and the outer group's interactable no longer counts.
  g2.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(uiGroupAlpha(inner), 0.5f);
  EXPECT_TRUE(uiGroupInteractable(inner));
  g2.alpha = 3;  // out of range reads clamped
  EXPECT_FLOAT_EQ(uiGroupAlpha(inner), 1.f);
}

TEST_F(UiInteractionTest, FillAmountStaysWithinZeroAndOne) {
  // The setter clamps, so the getter gives back 1 for 1.5 and 0 for -0.2. A group's alpha is a
  // plain field instead and is clamped when read.
  auto& img = rect("Barra", {0, 0}, {100, 10}).addComponent<UiImage>();
  img.setFillAmount(1.5f);
  EXPECT_EQ(img.fillAmount(), 1.f);
  img.setFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.f);
  img.setFillAmount(0.25f);
  EXPECT_EQ(img.fillAmount(), 0.25f);
}

}  // namespace
}  // namespace savia::test
