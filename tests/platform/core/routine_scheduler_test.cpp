/*
 * Drives coroutine routines through a real world, one fixed step at a time, and checks when they
 * resume, in which order, and what ends them. Most tests start a routine on a host component, step
 * some frames, then compare a trace of strings or a step counter with the expected one, and ask
 * the world's scheduler whether the id still runs. The routine bodies write through pointers into
 * locals of the test, so those locals must outlive the routine or the routine must be ended first.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A component that only hosts routines and records hook order.
class PruebaAnfitrion : public Component {
  SAVIA_COMPONENT(PruebaAnfitrion)
 public:
  // The string registered here is the name that invoke("Invocado", 0) uses further down, so the
  // two must stay equal.
  static void reflect(Reflect<PruebaAnfitrion>& r) { r.message<&PruebaAnfitrion::Invocado>("Invocado"); }
  // While this is null the hooks record nothing, which lets a test step past the first frames
  // before it begins to listen.
  std::vector<std::string>* trace = nullptr;
  std::function<void()> onDestroyHook;
  void update() override {
    if (trace) trace->push_back("update");
  }
  void lateUpdate() override {
    if (trace) trace->push_back("lateUpdate");
  }
  void Invocado() {
    if (trace) trace->push_back("invoke");
  }
  void onDestroy() override {
    if (onDestroyHook) onDestroyHook();
  }
};
SAVIA_REGISTER(PruebaAnfitrion)

// Routine bodies are free functions: their parameters live in the coroutine
// frame, so nothing dangles while they wait.
Routine waitOnce(WaitAwaiter wait, World* world, long* resumedAt) {
  // The frame number is stored after the wait, so the caller's -1 stays in place for as long as
  // the routine is still waiting.
  co_await std::move(wait);
  *resumedAt = world->time().frameCount;
}

Routine countFrames(int* steps) {
  for (;;) {
    // The first increment happens inside startRoutine, before any frame. After n frames the
    // counter therefore holds n + 1, for example 3 after two frames.
    ++*steps;
    co_await nextFrame();
  }
}

Routine note(std::vector<std::string>* trace, std::string text, WaitAwaiter wait) {
  trace->push_back(text + ".begin");
  co_await std::move(wait);
  trace->push_back(text + ".end");
}

class RoutineTest : public WorldTest {
 public:
  PruebaAnfitrion& host(const std::string& name = "anfitrion") {
    // Each call makes a new object, so two calls in one test give two independent owners.
    return world().createObject(name).addComponent<PruebaAnfitrion>();
  }
};

// Frames of 1/8 s are exact in binary, so "at or past" shows up exactly.
constexpr float kDt = 0.125f;

struct WaitCase {
  const char* name;
  std::function<WaitAwaiter()> wait;
  float timeScale;
  long resumesInFrame;  // -1: still waiting after 20 frames
};

TEST_F(RoutineTest, WaitsResumeInTheFrameTheirTimeIsReachedAndScaledOnesStopAtTimeScaleZero) {
  // Being static, the flag can be read by the lambda passed to until without a capture. It keeps
  // its value between cases, which is why the loop resets it.
  static bool flag = false;
  // With steps of 0.125 s, a wait of 0.25 s is due after two frames. At scale 0.5 each frame adds
  // 0.0625 s of game time, so the same wait takes four. At scale 0 game time stands still while
  // real time goes on, which separates seconds from realSeconds.
  const std::vector<WaitCase> cases = {
      {"seconds at scale 1: due when game time is at 0.25", [] { return seconds(0.25); }, 1, 2},
      {"seconds at scale 0.5: twice as many frames", [] { return seconds(0.25); }, 0.5f, 4},
      {"seconds at scale 0: never", [] { return seconds(0.25); }, 0, -1},
      {"seconds(0) still waits for the next frame", [] { return seconds(0); }, 1, 1},
      {"realSeconds at scale 1", [] { return realSeconds(0.25); }, 1, 2},
      {"realSeconds at scale 0 keeps running", [] { return realSeconds(0.25); }, 0, 2},
      {"nextFrame at scale 1", [] { return nextFrame(); }, 1, 1},
      {"nextFrame at scale 0", [] { return nextFrame(); }, 0, 1},
      {"until, checked from the next frame on", [] { return until([] { return flag; }); }, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    flag = false;
    world().setTimeScale(c.timeScale);
    auto& h = host();
    // Frame numbers are compared relative to this one because all cases share one world, whose
    // counter keeps growing.
    const long start = world().time().frameCount;
    long resumed = -1;
    h.startRoutine(waitOnce(c.wait(), &world(), &resumed));
    EXPECT_EQ(resumed, -1) << "a wait never completes inside startRoutine";
    for (int i = 0; i < 20 && resumed < 0; ++i) {
      // This is checked before the step: with two frames done the flag goes up, and the third step
      // is the first in which the condition can be found true.
      if (world().time().frameCount - start == 2) flag = true;  // holds from frame 3 on
      world().step(kDt);
    }
    EXPECT_EQ(resumed < 0 ? -1 : resumed - start, c.resumesInFrame);
    // The case at scale 0 is still waiting here and holds the address of resumed, a local of this
    // pass. The host must be gone before the next pass, and since destruction takes effect at the
    // end of a frame, a step has to follow.
    world().destroy(h.gameObject());
    world().setTimeScale(1);
    world().step(kDt);
  }
}

TEST_F(RoutineTest, AStartedRoutineRunsAtOnceUpToItsFirstWait) {
  auto& h = host();
  std::vector<std::string> trace;
  RoutineId id = h.startRoutine(note(&trace, "r", seconds(1)));
  EXPECT_NE(id, 0u);
  // No frame has been stepped yet, so the begin entry can only come from startRoutine itself.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.begin"}));
  EXPECT_TRUE(world().routines().running(id));

  // A routine without any wait ends inside startRoutine.
  int steps = 0;
  // The pointer is passed as a parameter, not captured: a coroutine lambda's captures stay in the
  // lambda object, while its parameters are copied into the coroutine frame.
  auto noWait = [](int* s) -> Routine {
    ++*s;
    co_return;
  };
  RoutineId done = h.startRoutine(noWait(&steps));
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(world().routines().running(done));
}

TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndBeforeDelayedCallsAndLateUpdate) {
  auto& h = host();
  std::vector<std::string> trace;
  world().step(kDt);  // start() done
  // The trace is attached after the first step so that the update and lateUpdate of that frame are
  // not recorded.
  h.trace = &trace;
  h.startRoutine(note(&trace, "routine", nextFrame()));
  h.invoke("Invocado", 0);
  // Starting the routine has already written "routine.begin"; clearing leaves just the entries of
  // the one frame under test.
  trace.clear();
  world().step(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"update", "routine.end", "invoke", "lateUpdate"}));
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
  auto& a = host("a");
  auto& b = host("b");
  std::vector<std::string> trace;
  // The starts alternate between the two hosts on purpose. A scheduler that grouped routines by
  // owner would give b1, b2, a1 and fail.
  b.startRoutine(note(&trace, "b1", nextFrame()));
  a.startRoutine(note(&trace, "a1", nextFrame()));
  b.startRoutine(note(&trace, "b2", nextFrame()));
  trace.clear();
  world().step(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"b1.end", "a1.end", "b2.end"}));
}

Routine child(std::vector<std::string>* trace, World* w, double wait) {
  trace->push_back("child.begin@" + std::to_string(w->time().frameCount));
  // The caller picks the wait: 0.25 spans two frames of 0.125 s, and 0 spans one.
  co_await seconds(wait);
  trace->push_back("child.end@" + std::to_string(w->time().frameCount));
}

Routine grandparent(std::vector<std::string>* trace, World* w) {
  trace->push_back("gp.begin@" + std::to_string(w->time().frameCount));
  co_await [](std::vector<std::string>* t, World* world) -> Routine {
    t->push_back("parent.begin@" + std::to_string(world->time().frameCount));
    co_await [](std::vector<std::string>* t2) -> Routine {
      t2->push_back("instant child");  // no wait: the parent does not suspend
      co_return;
    }(t);
    co_await child(t, world, 0.25);
    t->push_back("parent.after-child@" + std::to_string(world->time().frameCount));
    co_await child(t, world, 0);  // a child with a zero wait still takes a frame
    t->push_back("parent.end@" + std::to_string(world->time().frameCount));
  }(trace, w);
  trace->push_back("gp.end@" + std::to_string(w->time().frameCount));
}

TEST_F(RoutineTest, NestedRoutinesRunAsChildrenAndTheirParentsResumeTheSameFrameTheyEnd) {
  auto& h = host();
  std::vector<std::string> trace;
  RoutineId id = h.startRoutine(grandparent(&trace, &world()));
  frames(5, kDt);
  // The first child begins in frame 0 and is due at 0.25 s, which is frame 2. Its parent goes on
  // in that same frame and starts the second child, whose zero wait ends in frame 3. The parent
  // and the grandparent then both finish in frame 3, with no extra frame for each level of
  // nesting.
  EXPECT_EQ(trace, (std::vector<std::string>{"gp.begin@0", "parent.begin@0", "instant child", "child.begin@0", "child.end@2",
                                             "parent.after-child@2", "child.begin@2", "child.end@3", "parent.end@3",
                                             "gp.end@3"}));
  EXPECT_FALSE(world().routines().running(id));
  // The count covers the nested routines as well: a finished child left behind would show here
  // even though the outer id no longer runs.
  EXPECT_EQ(world().routines().count(), 0);
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItWaitsFor) {
  auto& h = host();
  std::vector<std::string> trace;
  RoutineId id = h.startRoutine(grandparent(&trace, &world()));
  world().step(kDt);
  // One frame has passed and the child is due in the second, so it is stopped in the middle of its
  // wait. The five frames that follow would be enough for it to write "child.end" if it had
  // survived.
  h.stopRoutine(id);
  frames(5, kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"gp.begin@0", "parent.begin@0", "instant child", "child.begin@0"}));
  EXPECT_EQ(world().routines().count(), 0);
}

struct StopCase {
  const char* name;
  // The action receives everything a case may need, and the cases ignore the arguments they have
  // no use for.
  std::function<void(World&, PruebaAnfitrion&, RoutineId)> action;
  int stepsAfterThreeFrames;  // 3 when it ends at once; destruction waits for the end of the frame
};

// Each case runs a counting routine on one host and another on a bystander, applies one action
// after two frames, and looks again three frames later. The counter stands at 3 when the action is
// applied. It stays at 3 if the routine ends at once, reaches 4 if its owner is destroyed, because
// routines resume before the end of that frame, and reaches 6 if it is unaffected.
TEST_F(RoutineTest, StoppingRules) {
  const std::vector<StopCase> cases = {
      {"stopRoutine", [](World&, PruebaAnfitrion& h, RoutineId id) { h.stopRoutine(id); }, 3},
      {"stopAllRoutines", [](World&, PruebaAnfitrion& h, RoutineId) { h.stopAllRoutines(); }, 3},
      {"object deactivated (and reactivated: they do not come back)",
       [](World&, PruebaAnfitrion& h, RoutineId) {
         h.gameObject().setActive(false);
         h.gameObject().setActive(true);
       },
       3},
      {"parent object deactivated",
       [](World& w, PruebaAnfitrion& h, RoutineId) {
         GameObject& parent = w.createObject("padre");
         h.transform().setParent(&parent.transform());
         parent.setActive(false);
       },
       3},
      {"object destroyed: one more step in the frame it is destroyed in",
       [](World& w, PruebaAnfitrion& h, RoutineId) { w.destroy(h.gameObject()); }, 4},
      {"component destroyed: one more step in the frame it is destroyed in",
       [](World& w, PruebaAnfitrion& h, RoutineId) { w.destroy(h); }, 4},
      {"component disabled only: they go on", [](World&, PruebaAnfitrion& h, RoutineId) { h.setEnabled(false); }, 6},
      {"another routine id stopped: unaffected", [](World&, PruebaAnfitrion& h, RoutineId) { h.stopRoutine(9999); }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& h = host();
    auto& bystander = host("otro");
    int steps = 0, otherSteps = 0;
    RoutineId id = h.startRoutine(countFrames(&steps));
    bystander.startRoutine(countFrames(&otherSteps));
    frames(2, kDt);
    EXPECT_EQ(steps, 3);
    c.action(world(), h, id);
    frames(3, kDt);
    EXPECT_EQ(steps, c.stepsAfterThreeFrames);
    // A final count of 6 marks the cases in which the routine goes on, so it doubles as the
    // expected running state.
    EXPECT_EQ(world().routines().running(id), c.stepsAfterThreeFrames == 6);
    EXPECT_EQ(otherSteps, 6) << "only the owner's routines stop";
    // The world is shared by the cases, so each one removes what it made, including the bystander
    // and the "padre" object. The step lets the destruction take effect; without it the
    // bystander's routine would still be counted.
    for (auto* o : world().objects()) world().destroy(*o);
    world().step(kDt);
    EXPECT_EQ(world().routines().count(), 0);
  }
}

// The id is passed by address because it is not known until startRoutine has returned. The body
// reads it after its first wait, by which time the caller has stored it.
Routine stopsItself(PruebaAnfitrion* h, RoutineId* self, std::vector<std::string>* trace) {
  co_await nextFrame();
  // Stopping the routine that is executing does not unwind it here: the next line still runs, and
  // the following co_await is where it ends.
  h->stopRoutine(*self);
  trace->push_back("after stop, before the next wait");
  co_await nextFrame();
  trace->push_back("never");
}

TEST_F(RoutineTest, ARoutineStoppingItselfRunsOnToItsNextWaitAndEndsThere) {
  auto& h = host();
  std::vector<std::string> trace;
  RoutineId id = 0;
  id = h.startRoutine(stopsItself(&h, &id, &trace));
  frames(4, kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"after stop, before the next wait"}));
  EXPECT_FALSE(world().routines().running(id));
  EXPECT_EQ(world().routines().count(), 0);
}

Routine deactivatesItsObject(PruebaAnfitrion* h, std::vector<std::string>* trace) {
  co_await nextFrame();
  // Deactivating the owner from inside the routine follows the same rule as stopping it: the code
  // up to the next wait still runs.
  h->gameObject().setActive(false);
  trace->push_back("still running");
  co_await nextFrame();
  trace->push_back("never");
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  auto& h = host();
  std::vector<std::string> trace;
  h.startRoutine(deactivatesItsObject(&h, &trace));
  frames(2, kDt);
  // By now the routine has met its second wait. Reactivating the object and stepping on shows that
  // the routine does not come back with it.
  h.gameObject().setActive(true);
  frames(2, kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"still running"}));
}

Routine stopOther(PruebaAnfitrion* owner, RoutineId id) {
  owner->stopRoutine(id);
  co_return;
}

// Here too the id travels by address, since the routine needs its own id before the caller could
// have passed it by value.
Routine startsAStopper(PruebaAnfitrion* self, PruebaAnfitrion* other, RoutineId* myId, int* steps) {
  co_await nextFrame();
  // The stopper runs at once, inside this routine's step, and stops this one.
  other->startRoutine(stopOther(self, *myId));
  // This increment still runs although the routine has just been stopped. The one after the next
  // wait does not, so the test expects exactly 1.
  ++*steps;
  co_await nextFrame();
  ++*steps;
}

TEST_F(RoutineTest, ARoutineStoppedByAnotherWhileItIsStillRunningEndsAtItsNextWait) {
  auto& a = host("a");
  auto& b = host("b");
  int steps = 0;
  RoutineId id = 0;
  id = a.startRoutine(startsAStopper(&a, &b, &id, &steps));
  frames(4, kDt);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(world().routines().running(id));
  EXPECT_EQ(world().routines().count(), 0);
}

Routine deactivatesOther(GameObject* target) {
  target->setActive(false);
  co_return;
}

Routine startsADeactivator(PruebaAnfitrion* other, GameObject* self, int* steps) {
  co_await nextFrame();
  // The other host has to run the deactivator, so that the order to end comes from outside while
  // this routine is in the middle of its step.
  other->startRoutine(deactivatesOther(self));
  ++*steps;
  co_await nextFrame();
  ++*steps;
}

TEST_F(RoutineTest, DeactivatingTheObjectOfARoutineThatIsStillRunningEndsItAtItsNextWait) {
  auto& a = host("a");
  auto& b = host("b");
  int steps = 0;
  a.startRoutine(startsADeactivator(&b, &a.gameObject(), &steps));
  frames(4, kDt);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(world().routines().count(), 0);
}

Routine throwsAfterAFrame(int* steps) {
  co_await nextFrame();
  // Counting before the throw proves that the body was resumed and did not simply vanish while
  // waiting.
  ++*steps;
  throw std::runtime_error("sin municion");
}

Routine parentOfAThrower(int* steps) {
  co_await throwsAfterAFrame(steps);
  ++*steps;  // must not run: the child failed
  co_await nextFrame();
  ++*steps;
}

TEST_F(RoutineTest, AnExceptionEndsTheWholeRoutineAndIsLogged) {
  auto& h = host();
  // Both counters should end at 1. In the nested case that 1 comes from the child, and a parent
  // that carried on would raise it to 2 or more.
  int direct = 0, nested = 0;
  RoutineId a = h.startRoutine(throwsAfterAFrame(&direct));
  RoutineId b = h.startRoutine(parentOfAThrower(&nested));
  frames(3, kDt);
  EXPECT_EQ(direct, 1);
  EXPECT_EQ(nested, 1) << "the parent does not go on after its child failed";
  EXPECT_FALSE(world().routines().running(a));
  EXPECT_FALSE(world().routines().running(b));
  // Two entries are expected, one for each started routine: the nested failure passes through
  // child and parent but is logged once.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Una rutina terminó con una excepción: sin municion"), 2);
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
  auto& h = host("dormido");
  h.gameObject().setActive(false);
  int steps = 0;
  // An id of 0 means that no routine was started. As countFrames increments before its first wait,
  // a step count of 0 also shows that the refused body was not entered.
  EXPECT_EQ(h.startRoutine(countFrames(&steps)), 0u);
  frames(2, kDt);
  EXPECT_EQ(steps, 0) << "the body never ran";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No se puede iniciar una rutina en el objeto inactivo \"dormido\""), 1);
}

TEST_F(RoutineTest, RoutinesStartedWhileRoutinesResumeWaitForTheNextFrame) {
  auto& h = host();
  std::vector<std::string> trace;
  auto starter = [](PruebaAnfitrion* owner, std::vector<std::string>* t) -> Routine {
    co_await nextFrame();
    // The inner routine runs to its first wait at once, during the resume pass of frame 1. Its
    // nextFrame is then due in frame 2, so the pass in progress must not pick it up.
    owner->startRoutine(note(t, "inner", nextFrame()));
  };
  h.startRoutine(starter(&h, &trace));
  world().step(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"inner.begin"}));
  world().step(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"inner.begin", "inner.end"}));
}

}  // namespace
}  // namespace savia::test
