/*
 * Steps a world with fixed time steps and checks when a ParticleSystem plays, stops and runs
 * empty, how many particles it emits and how they move, and how its ranges load from scene text. A
 * playing state and live particles are separate things: stopping ends the first while the others
 * age out. Systems are configured on an inactive object and then activated, because playing on
 * awake uses the fields at that moment. Expected frame counts are the seconds divided by the step.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.25f;  // exact in binary, so frame counts are exact

// Plays a system from its own update, on a chosen frame.
class PruebaDisparador : public Component {
  SAVIA_COMPONENT(PruebaDisparador)
 public:
  // Not owned. While it is null the component does nothing, so it can be added before the system
  // it will start exists.
  ParticleSystem* target = nullptr;
  long onFrame = -1;
  void update() override {
    // Compared for equality, so play() is called on a single frame and the system's clock is not
    // started again later.
    if (target && world().time().frameCount == onFrame) target->play();
  }
};
SAVIA_REGISTER(PruebaDisparador)

class ParticleSystemTest : public WorldTest {
 public:
  // A system on a new object; it plays on awake unless told otherwise.
  ParticleSystem& system(auto&& configure, bool active = true) {
    GameObject& o = world().createObject("Efecto");
    // Adding the component to an active object would play it with default fields before
    // `configure` had run.
    o.setActive(false);
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    configure(ps);
    if (active) o.setActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, NonLoopingSystemPlaysForDurationPlusLongestLifetime) {
  struct Case {
    float duration;
    FloatRange lifetime;
    int framesPlaying;  // of kDt
  };
  // Frames are (duration + longest lifetime) / 0.25: 3 s give 12, 0.5 s give 2 and 0.25 s give 1.
  // The lower end of the lifetime range plays no part.
  const std::vector<Case> cases = {
      {1, {0.5f, 2}, 12},  // 1 + 2 = 3 s
      {2, {1}, 12},        // 2 + 1
      {0.5f, {0, 0}, 2},   // no lifetime: just the duration
      {0, {0.25f}, 1},
  };
  for (const Case& c : cases) {
    ParticleSystem& ps = system([&](ParticleSystem& p) {
      p.loop = false;
      p.duration = c.duration;
      p.startLifetime = c.lifetime;
    });
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.startLifetimeMax(), c.lifetime.max);
    EXPECT_FLOAT_EQ(ps.totalDuration(), c.duration + c.lifetime.max);
    // For the one-frame case this runs no frames, so the next check looks at the system just after
    // it started.
    frames(c.framesPlaying - 1, kDt);
    EXPECT_TRUE(ps.isPlaying()) << "duration " << c.duration << ": one frame before the end";
    frames(1, kDt);
    EXPECT_FALSE(ps.isPlaying()) << "duration " << c.duration << ": at the end";
    world().destroy(ps.gameObject());
  }
}

TEST_F(ParticleSystemTest, RoutineWaitingTheTotalDurationFindsItStopped) {
  // Effects are hidden by a routine that waits duration + max lifetime; by
  // then the system must have stopped, whatever the update order.
  ParticleSystem& ps = system([](ParticleSystem& p) {
    p.loop = false;
    p.duration = 0.3f;
    p.startLifetime = {0.1f, 0.45f};
  });
  // Neither 0 nor 1, so a routine that never resumed would fail the test as well.
  int stillPlaying = -1;
  // The pointers are parameters, not captures: a coroutine keeps its parameters in its own frame,
  // while captures would live in the lambda object.
  auto watch = [](ParticleSystem* p, int* out) -> Routine {
    co_await seconds(p->totalDuration());
    *out = p->isPlaying() ? 1 : 0;
  };
  frames(1, 1.f / 60);
  ps.startRoutine(watch(&ps, &stillPlaying));
  // Stopping first makes play() start the clock again, so the system's end and the routine's wait
  // are counted from the same frame: 0.3 + 0.45 = 0.75 s.
  ps.stop();
  ps.play();  // restarted on the same frame the routine began
  // 120 frames of 1/60 are 2 s, well past the 0.75 s wait.
  frames(120, 1.f / 60);
  EXPECT_EQ(stillPlaying, 0);
}

TEST_F(ParticleSystemTest, PlayTimeCountsFromTheFrameOfTheCallWhateverTheUpdateOrder) {
  for (bool triggerFirst : {true, false}) {
    // Components update in the order they were added.
    PruebaDisparador* trigger = triggerFirst ? &world().createObject("Disparador").addComponent<PruebaDisparador>() : nullptr;
    ParticleSystem& ps = system([](ParticleSystem& p) {
      p.playOnAwake = false;
      p.loop = false;
      p.duration = 0.5f;
      p.startLifetime = 0.5f;
    });
    // In the second pass the trigger is added after the system, so play() comes when the system
    // has already had its update for that frame.
    if (!trigger) trigger = &world().createObject("Disparador").addComponent<PruebaDisparador>();
    GameObject& host = trigger->gameObject();
    trigger->target = &ps;
    // The second of the two frames run next makes the call, from inside an update rather than from
    // the test between frames.
    trigger->onFrame = world().time().frameCount + 2;
    frames(2, kDt);
    ASSERT_TRUE(ps.isPlaying()) << "trigger first " << triggerFirst;
    // Three frames after the call are 0.75 s. A system that counted the frame of the call too
    // would reach 1 s here and have stopped.
    frames(3, kDt);
    EXPECT_TRUE(ps.isPlaying()) << "trigger first " << triggerFirst << ": 0.75 of 1 s";
    frames(1, kDt);
    EXPECT_FALSE(ps.isPlaying()) << "trigger first " << triggerFirst << ": 1 s after the call";
    world().destroy(ps.gameObject());
    world().destroy(host);
    frames(1, kDt);
  }
}

TEST_F(ParticleSystemTest, LoopingSystemKeepsPlayingUntilStopped) {
  ParticleSystem& ps = system([](ParticleSystem& p) {
    p.loop = true;
    p.duration = 1;
    p.startLifetime = 1;
  });
  // 40 frames are 10 s, ten cycles of the 1 s duration.
  frames(40, kDt);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_TRUE(ps.isEmitting());
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_GT(ps.particleCount(), 0) << "live particles fly on after stop()";
  // 1.25 s, just over the 1 s lifetime, so even a particle born right before stop() has died.
  frames(5, kDt);
  EXPECT_EQ(ps.particleCount(), 0) << "and die at the end of their lifetime";
  EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleSystemTest, BurstsAndRateEmitTheExpectedCounts) {
  struct Case {
    const char* name;
    bool loop;
    int frames;
    int expected;
  };
  // burst 5 at each cycle start, 10 per second, 1 s cycles, particles outlive the test.
  const std::vector<Case> cases = {
      {"at play: the burst", false, 0, 5},
      {"half a cycle", false, 2, 10},
      {"one cycle", false, 4, 15},
      {"no emission after the duration", false, 8, 15},
      {"looping: a burst per cycle", true, 8, 5 * 3 + 20},
  };
  // Half a cycle gives 5 + 10 * 0.5 = 10, a whole one 5 + 10 = 15. Without looping, the end of the
  // cycle brings no second burst. Looping for 8 frames reaches 2 s exactly, where the third cycle
  // starts: bursts at 0, 1 and 2 s make 15, and the rate adds 20.
  for (const Case& c : cases) {
    ParticleSystem& ps = system([&](ParticleSystem& p) {
      p.loop = c.loop;
      p.duration = 1;
      p.burstCount = 5;
      p.rateOverTime = 10;
      p.startLifetime = 100;
    });
    frames(c.frames, kDt);
    EXPECT_EQ(ps.particleCount(), c.expected) << c.name;
    world().destroy(ps.gameObject());
    frames(1, kDt);
  }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryKindOfEmission) {
  ParticleSystem& ps = system([](ParticleSystem& p) {
    p.burstCount = 50;
    p.rateOverTime = 100;
    p.maxParticles = 20;
    p.startLifetime = 100;
  });
  // The burst of 50 is already cut to 20 at play; the rate and emit() then find no room left.
  EXPECT_EQ(ps.particleCount(), 20);
  frames(4, kDt);
  ps.emit(10);
  EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheConeAndFallWithGravity) {
  ParticleSystem& ps = system([](ParticleSystem& p) {
    p.simulationSpace = ParticleSpace::World;
    p.shapeAngle = 0;
    p.startSpeed = 2;
    p.startLifetime = 10;
    p.rateOverTime = 0;
    p.burstCount = 3;
    p.gravityModifier = 1;
  });
  ps.transform().setPosition({5, 0, 0});
  ps.transform().setEulerAngles({0, 90, 0});  // forward is +X
  // The system played at the origin on activation. Those particles live in world space and would
  // not follow the move, so they are dropped and three new ones start at (5, 0, 0).
  ps.clear();
  ps.emit(3);
  frames(4, kDt);  // 1 s
  ASSERT_EQ(ps.particleCount(), 3);
  // With a cone angle of 0 each particle goes straight along +X: 5 + 2 * 1 = 7 after 1 s. The
  // exact fall would be 4.905, but a sum over four steps need not match it, so the height only has
  // a bound.
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(p.velocity.x, 2, 1e-4);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4);
    EXPECT_NEAR(p.velocity.z, 0, 1e-4);
    EXPECT_NEAR(p.position.x, 7, 1e-4);
    EXPECT_LT(p.position.y, -4);
    EXPECT_NEAR(p.age, 1, 1e-6);
  }
}

TEST_F(ParticleSystemTest, ActivationPlaysOnAwakeAndDeactivationClears) {
  ParticleSystem& ps = system([](ParticleSystem& p) { p.burstCount = 4; }, false);
  EXPECT_FALSE(ps.isPlaying());
  // The call is not remembered either: the play that follows activation comes from playing on
  // awake.
  ps.play();
  EXPECT_FALSE(ps.isPlaying()) << "an inactive effect does not play";
  ps.gameObject().setActive(true);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 4);
  ps.gameObject().setActive(false);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);

  ParticleSystem& idle = system([](ParticleSystem& p) { p.playOnAwake = false; });
  EXPECT_FALSE(idle.isPlaying());
  idle.play();
  EXPECT_TRUE(idle.isPlaying());
}

TEST_F(ParticleSystemTest, PauseFreezesTimeAndParticles) {
  ParticleSystem& ps = system([](ParticleSystem& p) {
    p.loop = false;
    p.duration = 1;
    p.startLifetime = 1;
    p.burstCount = 1;
    p.rateOverTime = 0;
  });
  frames(2, kDt);
  ps.pause();
  // Copied by value, since the particle list itself goes on being updated.
  const glm::vec3 where = ps.particles().at(0).position;
  // 5 s of pause, longer than the whole 2 s run, so time that leaked through would end the effect.
  frames(20, kDt);
  EXPECT_TRUE(ps.isPaused());
  EXPECT_EQ(ps.particles().at(0).position, where);
  ps.play();  // lifts the pause, does not restart
  frames(6, kDt);
  EXPECT_FALSE(ps.isPlaying()) << "0.5 s before the pause + 1.5 s after = the 2 s total";
}

TEST_F(ParticleSystemTest, RangesLoadFromNumbersOrPairsAndBadOnesAreReported) {
  // The lifetime is pasted in as raw JSON, so a case can pass a number, a pair or something of the
  // wrong type.
  const auto scene = [](const std::string& lifetime) {
    return R"({"objects": [{"id": "e", "name": "Efecto", "components": [{"type": "ParticleSystem",
              "fields": {"loop": false, "startLifetime": )" + lifetime + "}}]}]}";
  };
  auto ok = loadSceneText(world(), scene("[0.5, 2]"), "pares.json");
  ASSERT_TRUE(ok.ok);
  auto* ps = ok.roots.at(0)->getComponent<ParticleSystem>();
  EXPECT_EQ(ps->startLifetime, FloatRange(0.5f, 2));
  // Loaded roots are still detached from the world, so the test has to discard them itself.
  world().discardDetached(*ok.roots[0]);

  auto constant = loadSceneText(world(), scene("3"), "constante.json");
  ASSERT_TRUE(constant.ok);
  // A single number means a range whose two ends are equal.
  EXPECT_EQ(constant.roots.at(0)->getComponent<ParticleSystem>()->startLifetime, FloatRange(3));
  world().discardDetached(*constant.roots[0]);

  // Ends in the wrong order, text in place of numbers, and one element too many.
  for (const char* bad : {"[2, 1]", "\"largo\"", "[1, 2, 3]"}) {
    auto r = loadSceneText(world(), scene(bad), "mala.json");
    EXPECT_FALSE(r.ok) << bad;
    // One mistake must give one error, and that error has to name the field so that it can be
    // found in the scene.
    ASSERT_EQ(r.errors.size(), 1u) << bad;
    EXPECT_NE(r.errors[0].find("startLifetime"), std::string::npos) << r.errors[0];
  }
}

}  // namespace
}  // namespace savia::test
