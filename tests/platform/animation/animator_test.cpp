/*
 * Runs animators on a small controller and checks how states advance, when transitions fire, and
 * what becomes of parameters when the graph is released, rebuilt or missing. Most tests get an
 * animator from make(), set parameters, step frames of 0.05 s and read the current state.
 * Parameters can be set at any point between frames, but transitions are evaluated during the
 * frame, whereas play() acts at once. The asset tests instead write a controller and a scene to a
 * temporary folder and load them through the scene service.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Idle (loops, 1 s) -> Walk while "isWalking"; Walk -> Idle when it is
// cleared; "Atacar" (trigger) from Idle -> Attack (0.5 s, once) -> back to
// Idle at its end; "Golpe" from any state -> Hit (0.25 s); a second layer
// runs on its own.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "isWalking", "type": "bool"},
    {"name": "Atacar", "type": "trigger"},
    {"name": "Golpe", "type": "trigger"},
    {"name": "velocidad", "type": "float", "default": 0.5},
    {"name": "arma", "type": "int", "default": 2}
  ],
  "clips": {
    "Idle": {"length": 1.0, "loop": true},
    "Walk": {"length": 0.8, "loop": true},
    "Attack": {"length": 0.5},
    "Hit": 0.25,
    "Explota": {"length": 1.2}
  },
  "layers": [
    {
      "name": "Base",
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "clip": "Idle"},
        {"name": "Walk", "clip": "Walk"},
        {"name": "Attack", "clip": "Attack"},
        {"name": "Hit", "clip": "Hit"},
        {"name": "Fast", "clip": "Idle", "speed": 2},
        {"name": "Wave", "clip": "Idle"},
        {"name": "Heavy", "clip": "Idle"}
      ],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isWalking", "mode": "true"}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isWalking", "mode": "false"}]},
        {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Atacar"}]},
        {"from": "Attack", "to": "Idle", "exitTime": 1.0},
        {"from": "*", "to": "Hit", "conditions": [{"parameter": "Golpe", "mode": "set"}]},
        {"from": "Hit", "to": "Idle", "exitTime": 1.0},
        {"from": "Wave", "to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "isWalking", "mode": "true"}]},
        {"from": "Idle", "to": "Heavy", "conditions": [{"parameter": "velocidad", "mode": "greater", "value": 2},
                                                        {"parameter": "arma", "mode": "equals", "value": 3}]}
      ]
    },
    {
      "name": "Upper",
      "states": [{"name": "Aim", "clip": "Walk"}]
    }
  ]
})";

// The clip lengths are whole numbers of these frames: 20 for Idle, 16 for Walk, 10 for Attack and
// 5 for Hit. Changing it breaks the frame counts in the tests.
constexpr float kDt = 0.05f;

class AnimatorTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    std::string error;
    controller_ = AnimatorController::parse(kController, "test_controller.json", error);
    ASSERT_TRUE(controller_) << error;
  }
  // Animators made in the same test share one controller object, so their states and parameter
  // values have to be kept per animator.
  Animator& make(const std::string& name = "Zombie") {
    GameObject& o = world().createObject(name);
    Animator& a = o.addComponent<Animator>();
    a.setController(Asset<AnimatorController>{controller_, "test_controller.json"});
    return a;
  }
  std::shared_ptr<AnimatorController> controller_;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithNormalisedTimeGrowingEachFrame) {
  Animator& a = make();
  EXPECT_EQ(a.currentState().name, "Idle");
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
  frames(5, kDt);
  // 5 frames of 0.05 s over a 1 s clip give 0.25. After 30 more the value is 1.75: one full loop
  // and three quarters of the next.
  EXPECT_NEAR(a.currentState().normalizedTime, 5 * kDt / 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(a.currentState().length, 1.f);
  EXPECT_TRUE(a.currentState().loop);
  // Loops keep counting: the integer part is the number of loops done.
  frames(30, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime, 35 * kDt, 1e-4);
  EXPECT_EQ(a.currentState(1).name, "Aim");
}

TEST_F(AnimatorTest, BoolTransitionsBothWaysInTheFrameTheParameterChanges) {
  Animator& a = make();
  frames(2, kDt);
  a.setBool("isWalking", true);
  EXPECT_EQ(a.currentState().name, "Idle");  // evaluated after update(), not at once
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Walk");
  // The new state starts at 0 in the frame of the change and first advances in the next one. Two
  // frames later it is at 0.1 / 0.8 = 0.125.
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
  frames(2, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime, 2 * kDt / 0.8f, 1e-5);
  EXPECT_TRUE(a.getBool("isWalking"));
  a.setBool("isWalking", false);
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  Animator& a = make();
  frames(1, kDt);
  a.setTrigger("Atacar");
  EXPECT_TRUE(a.getTrigger("Atacar"));
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Attack");
  EXPECT_FALSE(a.getTrigger("Atacar"));
  // Attack lasts 0.5 s and leaves at exit time 1: ten frames of 0.05 s.
  frames(9, kDt);
  EXPECT_EQ(a.currentState().name, "Attack");
  EXPECT_NEAR(a.currentState().normalizedTime, 0.9f, 1e-4);
  // The tenth frame brings the state to 0.5 s, normalised time 1.0, and the exit is taken in that
  // same frame.
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Idle");
  // Consumed: Idle does not go back to Attack.
  frames(3, kDt);
  EXPECT_EQ(a.currentState().name, "Idle");
}

TEST_F(AnimatorTest, TriggerWithoutUsableTransitionStaysSetUntilReset) {
  Animator& a = make();
  // Set before play() because Walk leaves for Idle as soon as "isWalking" is false.
  a.setBool("isWalking", true);
  a.play("Walk");
  a.setTrigger("Atacar");  // Walk has no transition on it
  frames(3, kDt);
  EXPECT_EQ(a.currentState().name, "Walk");
  EXPECT_TRUE(a.getTrigger("Atacar"));
  // The reset has to come before Walk is allowed to end. Otherwise the first frame would lead to
  // Idle and the second, with the trigger still set, on to Attack.
  a.resetTrigger("Atacar");
  a.setBool("isWalking", false);
  frames(2, kDt);
  EXPECT_EQ(a.currentState().name, "Idle");  // and not on to Attack
}

TEST_F(AnimatorTest, AnyStateTransitionRestartsTheTargetStateAndConsumesTheTrigger) {
  Animator& a = make();
  a.setBool("isWalking", true);
  frames(2, kDt);
  ASSERT_EQ(a.currentState().name, "Walk");
  a.setTrigger("Golpe");
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Hit");
  frames(2, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime, 2 * kDt / 0.25f, 1e-5);
  // The transition from "*" does not mention canTransitionToSelf, and by default it may enter the
  // state that is already playing. Hit was at 0.1 / 0.25 = 0.4 and goes back to 0.
  a.setTrigger("Golpe");  // hit again while hit: starts over
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Hit");
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
  EXPECT_FALSE(a.getTrigger("Golpe"));
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopWaitsForThatPointOfTheLoop) {
  Animator& a = make();
  a.play("Wave");
  frames(1, kDt);
  a.setBool("isWalking", true);  // condition holds from now on
  // Nine frames in all, 0.45, so the condition alone is not enough. The tenth reaches the exit
  // time of 0.5 with the condition still true. The state is read right after that frame, since
  // "isWalking" would take Idle on to Walk in the next one.
  frames(8, kDt);                // 0.45 of the loop: not yet
  EXPECT_EQ(a.currentState().name, "Wave");
  frames(1, kDt);  // 0.50
  EXPECT_EQ(a.currentState().name, "Idle");
}

TEST_F(AnimatorTest, NumericConditionsNeedEveryConditionToHold) {
  Animator& a = make();
  EXPECT_FLOAT_EQ(a.getFloat("velocidad"), 0.5f);
  EXPECT_EQ(a.getInteger("arma"), 2);
  // 3 is greater than 2, so the first of the two conditions on the way to Heavy holds by itself.
  a.setFloat("velocidad", 3);
  frames(2, kDt);
  EXPECT_EQ(a.currentState().name, "Idle");  // arma is 2, not 3
  a.setInteger("arma", 3);
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Heavy");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndKeepsAPlayingStateUnlessGivenATime) {
  Animator& a = make();
  a.play("Attack");
  EXPECT_EQ(a.currentState().name, "Attack");
  frames(4, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime, 4 * kDt / 0.5f, 1e-5);
  // Without a time, playing the current state again changes nothing and it stays at 0.4. An
  // explicit time of 0 restarts it.
  a.play("Attack");
  EXPECT_NEAR(a.currentState().normalizedTime, 4 * kDt / 0.5f, 1e-5);
  a.play("Attack", 0, 0);
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
  a.play("Fast", 0, 0.25f);
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.25f);
  frames(2, kDt);
  // 0.25 plus two frames of 0.05 s at double speed: 0.45 of the 1 s clip.
  EXPECT_NEAR(a.currentState().normalizedTime, 0.25f + 2 * kDt * 2 / 1.0f, 1e-5);  // state speed 2
}

TEST_F(AnimatorTest, SpeedAndTimeScaleScaleTheAdvance) {
  Animator& a = make();
  frames(1, kDt);
  const float t0 = a.currentState().normalizedTime;
  a.speed = 0.5f;
  frames(4, kDt);
  // Four frames at half speed add 0.1.
  EXPECT_NEAR(a.currentState().normalizedTime - t0, 4 * kDt * 0.5f, 1e-5);
  // With the time scale at 0 these four frames add nothing, so the expected value is the same as
  // before. With unscaledTime the next two count again, still at the animator's own speed: 0.15 in
  // total.
  world().setTimeScale(0);
  frames(4, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime - t0, 4 * kDt * 0.5f, 1e-5);
  a.unscaledTime = true;
  frames(2, kDt);
  EXPECT_NEAR(a.currentState().normalizedTime - t0, 6 * kDt * 0.5f, 1e-5);
}

TEST_F(AnimatorTest, ClipLengthsByName) {
  Animator& a = make();
  // No state uses this clip: lengths are looked up among the controller's clips, not its states.
  // An unknown name gives 0, and hasClip() tells whether the clip exists.
  EXPECT_FLOAT_EQ(a.clipLength("Explota"), 1.2f);
  EXPECT_FLOAT_EQ(a.clipLength("Hit"), 0.25f);
  EXPECT_TRUE(a.hasClip("Explota"));
  EXPECT_FLOAT_EQ(a.clipLength("NoExiste"), 0.f);
  EXPECT_FALSE(a.hasClip("NoExiste"));
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedOncePerAnimatorNamingParameterAndObject) {
  Animator& a = make("ZombieLento");
  Animator& b = make("ZombieRapido");
  // Drops earlier messages so that the counts below cover only what follows.
  world().log().clearCapture();
  // Nine calls with the unknown name give two warnings. Repeats are silent within an animator,
  // even when the name is used first as a bool and then as a trigger, and the second animator
  // still gets its own.
  for (int i = 0; i < 3; ++i) {
    a.setBool("isRuning", true);
    a.setTrigger("isRuning");
    b.setBool("isRuning", true);
    frames(1, kDt);
  }
  EXPECT_FALSE(a.getBool("isRuning"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "isRuning"), 2);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "ZombieLento"), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "ZombieRapido"), 1);
  // A parameter used with the wrong type counts as unknown too.
  a.setBool("Atacar", true);
  EXPECT_FALSE(a.getTrigger("Atacar"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "\"Atacar\""), 1);
  // An unknown state name leaves the current state playing and is also warned about once.
  a.play("Volar");
  a.play("Volar");
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Volar"), 1);
  EXPECT_EQ(a.currentState().name, "Idle");
}

TEST_F(AnimatorTest, ReleasedGraphStopsEvaluatingUntilReenabled) {
  Animator& a = make();
  frames(2, kDt);
  ASSERT_TRUE(a.graphValid());
  a.releaseGraph();
  EXPECT_FALSE(a.graphValid());
  EXPECT_EQ(a.currentState().name, "");
  // Parameter values are kept apart from the graph, so they can be written while no state exists.
  a.setBool("isWalking", true);  // kept, but nothing evaluates it
  frames(3, kDt);
  EXPECT_EQ(a.currentState().name, "");
  // Switching the component off and on builds the graph again from the default state, with the
  // stored parameters. That is why Idle shows first and the next frame moves to Walk.
  a.setEnabled(false);
  a.setEnabled(true);
  EXPECT_TRUE(a.graphValid());
  EXPECT_EQ(a.currentState().name, "Idle");
  frames(1, kDt);
  EXPECT_EQ(a.currentState().name, "Walk");  // the value survived the release
}

TEST_F(AnimatorTest, RebindResetsStatesAndParameters) {
  Animator& a = make();
  a.setFloat("velocidad", 9);
  a.play("Walk");
  a.releaseGraph();
  // Builds the graph again without toggling the component and, unlike re-enabling it, also puts
  // the parameters back to their defaults: "velocidad" goes from 9 to 0.5.
  a.rebind();
  EXPECT_TRUE(a.graphValid());
  EXPECT_EQ(a.currentState().name, "Idle");
  EXPECT_FLOAT_EQ(a.getFloat("velocidad"), 0.5f);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotEvaluate) {
  Animator& a = make();
  a.setEnabled(false);
  // Disabling releases the graph too, so there is no current state to report.
  EXPECT_FALSE(a.graphValid());
  a.setBool("isWalking", true);
  frames(3, kDt);
  EXPECT_EQ(a.currentState().name, "");
}

TEST_F(AnimatorTest, WithoutControllerEverythingIsEmptyAndWarnedOnce) {
  GameObject& o = world().createObject("SinControlador");
  Animator& a = o.addComponent<Animator>();
  // These three calls and the two frames after them share a single warning. The read calls return
  // empty values instead of failing.
  a.setBool("isWalking", true);
  a.setTrigger("Atacar");
  a.play("Idle");
  frames(2, kDt);
  EXPECT_EQ(a.currentState().name, "");
  EXPECT_EQ(a.layerCount(), 0);
  EXPECT_FLOAT_EQ(a.clipLength("Idle"), 0.f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "no controller"), 1);
}

// Points the world's asset folder at a temporary directory, so that scene files can refer to
// controllers by a path relative to it.
class AnimatorAssetTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    return o;
  }
  void write(const std::filesystem::path& rel, const std::string& text) {
    auto p = tempDir() / "assets" / rel;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a scene load reads it.
    std::ofstream(p) << text;
  }
};

TEST_F(AnimatorAssetTest, ControllerFieldLoadsFromASceneFile) {
  write("animation/zombie.json", kController);
  write("scenes/prueba.json", R"({"objects": [{"name": "Zombie", "components": [
      {"type": "Animator", "fields": {"controller": "animation/zombie.json", "speed": 2}}]}]})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow((tempDir() / "assets/scenes/prueba.json").string()));
  GameObject* z = world().find("Zombie");
  ASSERT_TRUE(z);
  Animator* a = z->getComponent<Animator>();
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->speed, 2.f);
  // The controller named in the scene is already in its default state here, before a frame has
  // run.
  EXPECT_EQ(a->currentState().name, "Idle");
  a->setTrigger("Atacar");
  frames(1, kDt);
  EXPECT_EQ(a->currentState().name, "Attack");
}

TEST_F(AnimatorAssetTest, BadControllerFileFailsTheSceneWithFileAndLine) {
  write("animation/roto.json", "{\n  \"layers\": [\n    {\"states\": [{\"name\": \"Idle\", \"clip\": \"Nada\"}]}\n  ]\n}\n");
  write("scenes/prueba.json", R"({"objects": [{"name": "Zombie", "components": [
      {"type": "Animator", "fields": {"controller": "animation/roto.json"}}]}]})");
  world().log().clearCapture();
  EXPECT_FALSE(world().service<SceneService>().loadSceneNow((tempDir() / "assets/scenes/prueba.json").string()));
  bool found = false;
  for (const LogLine& l : world().log().captured())
    found = found || (l.text.find("roto.json:3:") != std::string::npos &&
                      l.text.find("/layers/0/states/0/clip") != std::string::npos && l.text.find("Nada") != std::string::npos);
  EXPECT_TRUE(found);
}

TEST_F(AnimatorTest, ShippedExampleLoads) {
  std::string error;
  // Reads the real example from the source assets, not the temporary folder, so editing that file
  // can fail this test. It must keep the parameter "EatTrigger" and "Idle" as the first layer's
  // default state.
  auto c = AnimatorController::loadAsset(world(), std::filesystem::path(SAVIA_ASSETS_DIR) / "animation/ejemplo_zombie.json", error);
  ASSERT_TRUE(c) << error;
  EXPECT_GE(c->findParameter("EatTrigger"), 0);
  EXPECT_EQ(c->layers().at(0).states.at(static_cast<std::size_t>(c->layers()[0].defaultState)).name, "Idle");
}

}  // namespace
}  // namespace savia::test
