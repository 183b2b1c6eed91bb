/*
 * Checks which component hooks the world calls, in what order and in which frame, as objects are
 * created, switched on and off, and destroyed at different moments. Tracer components append
 * "label.hook" to the vector behind gTrace, which the LifecycleTest fixture owns. A test usually
 * builds objects with make(), steps the world and compares take(), which also empties the trace so
 * that the next check sees just the newer calls. DestroyWith, PruebaGancho, PruebaServicioCreador
 * and the two routines act from inside the engine's own passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Points at the fixture's trace during a LifecycleTest and is null otherwise, so hooks that run
// outside such a test record nothing.
std::vector<std::string>* gTrace = nullptr;

// Records every hook it receives as "name.hook".
class Tracer : public Component {
  SAVIA_COMPONENT(Tracer)
 public:
  SAVIA_FIELD(std::string, label) = "t";
  // Reads label at the time of the call, so the label must be set before the object enters the
  // world or awake is recorded under the default "t".
  void note(const char* hook) {
    if (gTrace) gTrace->push_back(label + "." + hook);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  // Records first and calls back second, so whatever the callback triggers appears after this
  // component's own "update".
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("lateUpdate"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  std::function<void(Tracer&)> onUpdate;
};
SAVIA_REGISTER(Tracer)

// Destroys another object when destroyed itself.
class DestroyWith : public Component {
  SAVIA_COMPONENT(DestroyWith)
 public:
  SAVIA_FIELD(Handle<GameObject>, other);
  void onDestroy() override {
    // The handle is tested first because the other object may already be gone, or may never have
    // been set.
    if (other) world().destroy(*other);
  }
};
SAVIA_REGISTER(DestroyWith)

// Frame hooks from a base class between it and Component.
class LateOnlyBase : public Component {
 public:
  std::string label;
  // This class has no component macro of its own. LateOnly inherits the override, and the engine
  // must still find it there.
  void lateUpdate() override {
    if (gTrace) gTrace->push_back(label + ".lateUpdate");
  }
};
class LateOnly : public LateOnlyBase {
  SAVIA_COMPONENT(LateOnly)
 public:
};
SAVIA_REGISTER(LateOnly)

class LifecycleTest : public WorldTest {
 public:
  void SetUp() override {
    // The base goes first, so hooks run by its set-up are not traced.
    WorldTest::SetUp();
    gTrace = &trace;
  }
  void TearDown() override {
    WorldTest::TearDown();
    // Must be cleared before the fixture goes: trace belongs to the derived class and is destroyed
    // before the base's members, so a later hook would write to a dead vector.
    gTrace = nullptr;
  }
  // Sets label and active state while the object is detached and enters the world last, so awake
  // is recorded under the right name. With active false no hook runs until the object is
  // activated.
  Tracer& make(const std::string& label, bool active = true) {
    GameObject& o = world().createDetached(label);
    o.setActive(active);
    auto& t = o.addComponent<Tracer>();
    t.label = label;
    world().enter(o);
    return t;
  }
  std::vector<std::string> take() {
    auto out = trace;
    trace.clear();
    return out;
  }
  std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST(FrameHooksTest, ATypeIsCalledForTheHooksItOrABaseOverrides) {
  // The middle entry stands for lateUpdate, the one frame hook LateOnly inherits. DestroyWith
  // overrides just onDestroy, so it takes part in no phase.
  EXPECT_EQ(Tracer::staticType().runsIn, (std::array<bool, kFramePhases>{true, true, true}));
  EXPECT_EQ(LateOnly::staticType().runsIn, (std::array<bool, kFramePhases>{false, true, false}));
  EXPECT_EQ(DestroyWith::staticType().runsIn, (std::array<bool, kFramePhases>{false, false, false}));
}

TEST_F(LifecycleTest, FrameHooksKeepCreationOrderAcrossTypesAndSkipTheDestroyed) {
  make("a");
  GameObject& b = world().createObject("b");
  b.addComponent<LateOnly>().label = "b";
  b.addComponent<DestroyWith>();
  Tracer& c = make("c");
  frames(1);
  take();
  // The second frame of 1/60 s brings the total to 0.033 s, so one physics step of 0.02 s is due.
  // The first frame, at 0.017 s, had none.
  frames(1);
  // b sits between a and c although it is of another type: the order follows creation and does not
  // group by type.
  EXPECT_EQ(take(), (Trace{"a.fixedUpdate", "c.fixedUpdate", "a.update", "c.update", "a.lateUpdate", "b.lateUpdate",
                           "c.lateUpdate"}));

  // Keeps a handle, not a reference, because the callback runs again in later frames, after b is
  // gone. It then reads null and does nothing.
  c.onUpdate = [this, gone = b.handle()](Tracer&) {
    if (GameObject* o = gone.get()) world().destroy(*o);
  };
  make("d");
  frames(1);
  take();
  frames(1);
  EXPECT_EQ(take(), (Trace{"a.fixedUpdate", "c.fixedUpdate", "d.fixedUpdate", "a.update", "c.update", "d.update",
                           "a.lateUpdate", "c.lateUpdate", "d.lateUpdate"}));
}

TEST_F(LifecycleTest, OrderOfHooksInTheFirstFrames) {
  make("a");
  EXPECT_EQ(take(), (Trace{"a.awake", "a.onEnable"}));
  // Frame of 1/50 s: exactly one physics step.
  world().step(0.02f);
  // start comes ahead of the first physics step, so fixedUpdate can count on it having run.
  EXPECT_EQ(take(), (Trace{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
  // Half a step: no physics step this frame.
  world().step(0.01f);
  EXPECT_EQ(take(), (Trace{"a.update", "a.lateUpdate"}));
  world().step(0.05f);  // 0.01 left over + 0.05: three steps
  EXPECT_EQ(take(), (Trace{"a.fixedUpdate", "a.fixedUpdate", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

// One action done inside a's update, with the calls expected in that frame and in the next.
// Physics steps are left out of both lists.
struct MidFrameCase {
  const char* name;
  std::function<void(LifecycleTest&, Tracer& a)> duringUpdate;
  Trace frame1;  // frame in which the action happens
  Trace frame2;
};

TEST_F(LifecycleTest, ObjectsCreatedDisabledOrDestroyedMidFrame) {
  const std::vector<MidFrameCase> cases = {
      {"created in update: awake at once, start and update next frame",
       [](LifecycleTest& t, Tracer&) { t.make("b"); },
       {"a.update", "b.awake", "b.onEnable", "a.lateUpdate"},
       {"b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},
      {"deactivated in update: onDisable at once, no more steps",
       [](LifecycleTest&, Tracer& a) { a.gameObject().setActive(false); },
       {"a.update", "a.onDisable"},
       {}},
      {"destroyed in update: still updated this frame, gone at its end",
       [](LifecycleTest& t, Tracer& a) { t.world().destroy(a.gameObject()); },
       {"a.update", "a.lateUpdate", "a.onDisable", "a.onDestroy"},
       {}},
      {"created inactive: nothing until activated",
       [](LifecycleTest& t, Tracer&) { t.make("b", false); },
       {"a.update", "a.lateUpdate"},
       {"a.update", "a.lateUpdate"}},
      {"component disabled: onDisable, then skipped",
       [](LifecycleTest&, Tracer& a) { a.setEnabled(false); },
       {"a.update", "a.onDisable"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The step and take() below get a's awake, onEnable and start out of the way, so frame1 holds
    // just the effects of the action.
    Tracer& a = make("a");
    world().step(0.01f);
    take();
    // a may be updated in the second frame too. Without the flag, the first case would make
    // another "b" there.
    bool once = true;
    a.onUpdate = [&](Tracer& self) {
      if (!once) return;
      once = false;
      c.duringUpdate(*this, self);
    };
    // Frames shorter than a physics step, each starting on a fresh accumulator
    // would be fragile: leave physics steps out of this table.
    auto noPhysics = [&] {
      auto t = take();
      std::erase_if(t, [](const std::string& s) { return s.ends_with(".fixedUpdate"); });
      return t;
    };
    world().step(0.01f);
    EXPECT_EQ(noPhysics(), c.frame1);
    world().step(0.01f);
    EXPECT_EQ(noPhysics(), c.frame2);
    // The cases share one world. The short step carries out the destruction, and take() drops its
    // hooks, so the next case starts empty.
    for (auto* o : world().objects()) world().destroy(*o);
    world().step(0.001f);
    take();
  }
}

TEST_F(LifecycleTest, ReactivationDeliversOnEnableAndStartOnce) {
  Tracer& a = make("a", false);
  EXPECT_TRUE(take().empty());
  a.gameObject().setActive(true);
  EXPECT_EQ(take(), (Trace{"a.awake", "a.onEnable"}));
  // Switched off and on before the first frame: onDisable and onEnable are repeated, awake is not,
  // and start still comes once.
  a.gameObject().setActive(false);
  a.gameObject().setActive(true);
  world().step(0.01f);
  EXPECT_EQ(take(), (Trace{"a.onDisable", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, ChildrenFollowParentActivationAndDestruction) {
  Tracer& parent = make("p");
  GameObject& child = world().createObject("c", &parent.gameObject().transform());
  child.addComponent<Tracer>().label = "c";
  take();
  parent.gameObject().setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // Deactivating the parent leaves the child's own flag set; just its state in the hierarchy
  // changes.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(take(), (Trace{"p.onDisable", "c.onDisable"}));
  auto childHandle = child.handle();
  world().destroy(parent.gameObject());
  EXPECT_TRUE(childHandle) << "destroyed objects answer until the end of the frame";
  EXPECT_TRUE(child.isDestroyed());
  world().step(0.01f);
  EXPECT_FALSE(childHandle);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestructionAndDelayedDestroyWaits) {
  Tracer& a = make("a");
  Handle<GameObject> object = a.gameObject().handle();
  Handle<Tracer> component = handleOf(&a);
  // 0.5 s is 30 frames of 1/60 s, so the handles must still answer after 29 and be empty after one
  // more.
  world().destroy(a.gameObject(), 0.5f);
  frames(29);  // 0.483 s
  EXPECT_TRUE(object);
  EXPECT_TRUE(component);
  frames(1);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_EQ(component.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
  Tracer& a = make("a");
  auto h = handleOf(&a);
  // Taken before the step, because the reference a is dangling once the component has been
  // destroyed.
  GameObject& o = a.gameObject();
  world().destroy(a);
  world().step(0.01f);
  EXPECT_FALSE(h);
  EXPECT_EQ(o.getComponent<Tracer>(), nullptr);
  EXPECT_EQ(world().find("a"), &o);
}

TEST_F(LifecycleTest, DestroyHandlersMayDestroyMoreInTheSamePass) {
  Tracer& a = make("a");
  Tracer& b = make("b");
  // b is not destroyed by the test itself; its destruction is requested while a's is already being
  // carried out.
  a.gameObject().addComponent<DestroyWith>().other = b.gameObject().handle();
  auto hb = b.gameObject().handle();
  world().step(0.01f);
  take();
  world().destroy(a.gameObject());
  world().step(0.01f);
  EXPECT_FALSE(world().find("a"));
  EXPECT_FALSE(hb) << "destroyed by a's onDestroy in the same end of frame";
  EXPECT_EQ(world().objectCount(), 0u);
}


// Runs a callback from one of its hooks; used to act from inside the engine.
class PruebaGancho : public Component {
  SAVIA_COMPONENT(PruebaGancho)
 public:
  // Empty callbacks are skipped. To catch the first awake or onEnable, set them while the object
  // is still detached.
  std::function<void(PruebaGancho&)> atAwake, atEnable, atDestroy;
  void awake() override {
    if (atAwake) atAwake(*this);
  }
  void onEnable() override {
    if (atEnable) atEnable(*this);
  }
  void onDestroy() override {
    if (atDestroy) atDestroy(*this);
  }
};
SAVIA_REGISTER(PruebaGancho)

Routine countSteps(int* steps) {
  for (;;) {
    co_await nextFrame();
    ++*steps;
  }
}

TEST_F(LifecycleTest, ARoutineStartedInOnDestroyOfADestroyedComponentNeverRuns) {
  GameObject& o = world().createObject("o");
  auto& g = o.addComponent<PruebaGancho>();
  int steps = 0;
  g.atDestroy = [&](PruebaGancho& self) { self.startRoutine(countSteps(&steps)); };
  world().destroy(g);  // the object stays active: the start is allowed, but it must end with the component
  frames(3);
  EXPECT_EQ(steps, 0);
  // Shows that the routine was ended, not merely left waiting: steps would also be 0 for one that
  // never resumed.
  EXPECT_EQ(world().routines().count(), 0);
}

// "first" comes before the deactivating component and is already enabled, so it also gets
// onDisable. "second" comes after it and must not be woken at all.
TEST_F(LifecycleTest, AwakeOrOnEnableDeactivatingTheirOwnObjectStopTheOtherComponents) {
  struct Case {
    const char* name;
    bool inAwake;
    Trace expected;
  };
  const std::vector<Case> cases = {
      {"awake", true, {"first.awake", "first.onEnable", "first.onDisable"}},
      {"onEnable", false, {"first.awake", "first.onEnable", "first.onDisable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = world().createDetached("o");
    o.addComponent<Tracer>().label = "first";
    auto& g = o.addComponent<PruebaGancho>();
    (c.inAwake ? g.atAwake : g.atEnable) = [](PruebaGancho& self) { self.gameObject().setActive(false); };
    o.addComponent<Tracer>().label = "second";
    world().enter(o);
    EXPECT_EQ(take(), c.expected) << "the components after it are not woken on an inactive object";
    EXPECT_FALSE(o.activeInHierarchy());
    // Deactivating from inside activation must leave the layer's count of active objects balanced,
    // back at 0.
    EXPECT_EQ(world().activeCountOnLayer(0), 0);
    // Without this, the onEnable case would switch the object off again as soon as it is
    // reactivated.
    g.atAwake = g.atEnable = nullptr;
    o.setActive(true);
    world().step(0.01f);
    auto woken = take();
    // The component that was passed over is not lost: it gets its awake and start with the next
    // activation.
    EXPECT_NE(std::find(woken.begin(), woken.end(), "second.awake"), woken.end());
    EXPECT_NE(std::find(woken.begin(), woken.end(), "second.start"), woken.end());
    world().destroy(o);
    world().step(0.01f);
    take();
  }
}

TEST_F(LifecycleTest, DelayedDestructionRunsOnGameTime) {
  Tracer& a = make("a");
  auto h = a.gameObject().handle();
  world().destroy(a.gameObject(), 0.25f);
  // At scale 0 the 60 frames add nothing to the 0.25 s wait. After the scale returns to 1, 14
  // frames make 0.233 s, still short of it.
  world().setTimeScale(0);
  frames(60);
  EXPECT_TRUE(h) << "no game time passed";
  world().setTimeScale(1);
  frames(14);
  EXPECT_TRUE(h);
  frames(1);  // 15 frames of 1/60 s (as floats) pass 0.25 s
  EXPECT_FALSE(h);
}

// The pointers are copied into the routine but not what they point to, so world and target must
// both still exist one frame later.
Routine destroyAfterAFrame(World* w, GameObject* target) {
  co_await nextFrame();
  w->destroy(*target);
}

TEST_F(LifecycleTest, AnObjectDestroyedByARoutineStillGetsLateUpdateAndWhatItsOnDestroyDestroysGoesToo) {
  Tracer& a = make("a");
  Tracer& b = make("b");
  auto& g = a.gameObject().addComponent<PruebaGancho>();
  auto hb = b.gameObject().handle();
  GameObject* bp = &b.gameObject();
  g.atDestroy = [&](PruebaGancho&) { world().destroy(*bp); };
  world().step(0.01f);
  take();
  // Started between two steps, so it resumes during the next one. The object still gets that
  // frame's lateUpdate, since destruction waits for the end of the frame.
  a.startRoutine(destroyAfterAFrame(&world(), &a.gameObject()));
  world().step(0.01f);
  auto t = take();
  std::erase_if(t, [](const std::string& s) { return s.ends_with(".fixedUpdate"); });
  // b is destroyed from a's onDestroy, so its hooks follow a's in the same end of frame, after it
  // has had a full frame of its own.
  EXPECT_EQ(t, (Trace{"a.update", "b.update", "a.lateUpdate", "b.lateUpdate", "a.onDisable", "a.onDestroy",
                           "b.onDisable", "b.onDestroy"}));
  EXPECT_FALSE(hb);
  EXPECT_EQ(world().objectCount(), 0u);
}

TEST_F(LifecycleTest, AComponentReEnabledDuringUpdateStillGetsLateUpdateOfThatFrame) {
  Tracer& a = make("a");
  Tracer& b = make("b");
  world().step(0.01f);
  b.setEnabled(false);
  take();
  // Runs in the middle of the update pass, so b.onEnable lands between the two updates.
  a.onUpdate = [&](Tracer&) { b.setEnabled(true); };
  world().step(0.01f);
  auto t = take();
  std::erase_if(t, [](const std::string& s) { return s.ends_with(".fixedUpdate"); });
  EXPECT_EQ(t, (Trace{"a.update", "b.onEnable", "b.update", "a.lateUpdate", "b.lateUpdate"}))
      << "b comes after a in dispatch order, so it even gets this frame's update";
}

TEST_F(LifecycleTest, AnObjectThatNeverBecameActiveGetsNoOnDestroy) {
  Tracer& a = make("a", false);
  auto h = a.gameObject().handle();
  world().destroy(a.gameObject());
  world().step(0.01f);
  EXPECT_FALSE(h);
  // onDestroy is paired with awake: an object that was never woken goes without either.
  EXPECT_TRUE(take().empty());
}

// Makes one traced object from its beginFrame, the first time.
class PruebaServicioCreador : public Service {
 public:
  using Service::Service;
  bool done = false;
  void beginFrame() override {
    // exchange() sets the flag and returns its old value, so the first call goes on and later ones
    // return.
    if (std::exchange(done, true)) return;
    GameObject& o = world().createDetached("s");
    o.addComponent<Tracer>().label = "s";
    world().enter(o);
  }
};

TEST_F(LifecycleTest, StartComesInTheSameFrameForObjectsMadeBeforeIt) {
  Tracer& a = make("a");  // before the first frame
  a.onUpdate = [&](Tracer& self) {
    // frameCount is 1 during the first frame, so the second step does not make another "u".
    if (self.gameObject().name() == "a" && world().time().frameCount == 1) make("u");  // during update
  };
  // Asking for the service brings it into the world, so its beginFrame runs in the step below.
  world().service<PruebaServicioCreador>();
  world().step(0.01f);
  auto t = take();
  std::erase_if(t, [](const std::string& s) { return s.ends_with(".fixedUpdate"); });
  // s is made in beginFrame, ahead of the start pass, and gets start and update in this frame. u
  // is made after that pass, so it just wakes and enables.
  EXPECT_EQ(t, (Trace{"a.awake", "a.onEnable", "s.awake", "s.onEnable", "a.start", "s.start", "a.update", "u.awake",
                      "u.onEnable", "s.update", "a.lateUpdate", "s.lateUpdate"}));
  world().step(0.01f);
  t = take();
  EXPECT_EQ(t.front(), "u.start") << "made during update: started in the next frame";
}

// Components that spawn an object when they are destroyed (an effect, a
// drop): tearing the whole world down must cope with the object table growing.
TEST_F(LifecycleTest, TearingTheWorldDownCopesWithOnDestroyCreatingObjects) {
  int destroyed = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world().createObject("o" + std::to_string(i));
    o.addComponent<PruebaGancho>().atDestroy = [&destroyed](PruebaGancho& self) {
      ++destroyed;
      self.world().createObject("eco").addComponent<Tracer>().label = "eco";
    };
  }
  // Ends the world inside the test, while destroyed and trace still exist for the hooks to write
  // to.
  world_.reset();
  EXPECT_EQ(destroyed, 40);
  std::size_t ecoDestroyed = std::count(trace.begin(), trace.end(), "eco.onDestroy");
  EXPECT_EQ(ecoDestroyed, 40u) << "objects made during the teardown are torn down too";
}

}  // namespace
}  // namespace savia::test
