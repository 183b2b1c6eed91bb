/*
 * Checks calling component operations by name, either at once with sendMessage() or later with
 * invoke() and invokeRepeating(). A test receiver declares its operations in reflect() and writes
 * each call to a shared list as label, operation and frame number, so one comparison covers who
 * was called, in what order and when. The fixture owns that list and publishes it through a global
 * pointer while a test runs. Delays are multiples of the frame length, which makes the expected
 * frame numbers exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Null outside a running test; record() checks it, and the fixture keeps ownership of the list.
std::vector<std::string>* gCalls = nullptr;

// Declares two named operations; records each call with its label and time.
class PruebaReceptor : public Component {
  SAVIA_COMPONENT(PruebaReceptor)
 public:
  SAVIA_FIELD(std::string, label) = "r";
  std::function<void(PruebaReceptor&)> whenPinged;
  // Operations are found by the strings registered here, so a method left out of this list cannot
  // be reached by name.
  static void reflect(Reflect<PruebaReceptor>& r) {
    r.message<&PruebaReceptor::ActualizarBarraDeVida>("ActualizarBarraDeVida")
        .message<&PruebaReceptor::Ping>("Ping");
  }
  void ActualizarBarraDeVida() { record("ActualizarBarraDeVida"); }
  void Ping() {
    record("Ping");
    if (whenPinged) whenPinged(*this);
  }
  // Builds entries such as "r.Ping@4": the label, the operation, and the frame in which it ran.
  void record(const char* what) {
    if (gCalls) gCalls->push_back(label + "." + what + "@" + std::to_string(world().time().frameCount));
  }
};
SAVIA_REGISTER(PruebaReceptor)

// Declares no operation at all.
class PruebaMudo : public Component {
  SAVIA_COMPONENT(PruebaMudo)
 public:
};
SAVIA_REGISTER(PruebaMudo)

class MessagesTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    gCalls = &calls;
  }
  void TearDown() override {
    // The world is torn down first, so a call made during teardown still finds a valid list.
    WorldTest::TearDown();
    gCalls = nullptr;
  }
  PruebaReceptor& receiver(GameObject& o, const std::string& label) {
    auto& r = o.addComponent<PruebaReceptor>();
    r.label = label;
    return r;
  }
  // Returns the calls so far and leaves the list empty, so each comparison starts afresh.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};
using Calls = std::vector<std::string>;

// Sums of this step have no rounding error, so a 0.5 s delay falls due on exactly the fourth
// frame.
constexpr float kDt = 0.125f;  // exact in binary

TEST_F(MessagesTest, ANamedMessageReachesEveryComponentDeclaringItAndCountsThem) {
  GameObject& o = world().createObject("heroe");
  receiver(o, "a");
  o.addComponent<PruebaMudo>();
  receiver(o, "b").setEnabled(false);  // disabled components still receive messages
  GameObject& child = world().createObject("hijo", &o.transform());
  receiver(child, "hijo");

  // The two receivers on the object count, the disabled one included. The component that declares
  // nothing and the child's receiver do not.
  EXPECT_EQ(o.sendMessage("ActualizarBarraDeVida"), 2);
  EXPECT_EQ(take(), (Calls{"a.ActualizarBarraDeVida@0", "b.ActualizarBarraDeVida@0"})) << "only the object itself";
  EXPECT_EQ(child.sendMessage("ActualizarBarraDeVida"), 1);
  take();

  world().log().clearCapture();
  GameObject& bare = world().createObject("sin receptor");
  bare.addComponent<PruebaMudo>();
  EXPECT_EQ(bare.sendMessage("ActualizarBarraDeVida"), 0);
  EXPECT_EQ(o.sendMessage("NoExiste"), 0);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(world().log().captured().empty()) << "a message without receiver is not an error";
}

TEST_F(MessagesTest, AReceiverMayAddComponentsWhileAMessageIsDelivered) {
  GameObject& o = world().createObject("heroe");
  // The callback grows the component list while it is being walked, so delivery must cope with
  // that. The new component has no callback of its own, so the chain stops at two calls.
  receiver(o, "a").whenPinged = [](PruebaReceptor& self) {
    if (self.gameObject().components().size() < 3) self.gameObject().addComponent<PruebaReceptor>().label = "nuevo";
  };
  EXPECT_EQ(o.sendMessage("Ping"), 2) << "the component added during delivery receives it too";
  EXPECT_EQ(take(), (Calls{"a.Ping@0", "nuevo.Ping@0"}));
}

TEST_F(MessagesTest, InvokeCallsOnceWhenGameTimeReachesTheDelay) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.invoke("Ping", 0.5f);
  EXPECT_TRUE(r.isInvoking("Ping"));
  // An empty name asks whether the component has any delayed call pending.
  EXPECT_TRUE(r.isInvoking(""));
  EXPECT_FALSE(r.isInvoking("ActualizarBarraDeVida"));
  // Runs twice as long as needed, so a second call would show up in the list.
  frames(8, kDt);
  EXPECT_EQ(take(), (Calls{"r.Ping@4"}));
  EXPECT_FALSE(r.isInvoking("Ping"));
}

// Keeps a raw pointer across the suspension, so the receiver must still exist when the next frame
// resumes the routine.
Routine invokeNowAfterAFrame(PruebaReceptor* r) {
  co_await nextFrame();
  r->invoke("Ping", 0);
}

TEST_F(MessagesTest, AZeroDelayScheduledBeforeTheDelayedCallsStepRunsInTheSameFrame) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.startRoutine(invokeNowAfterAFrame(&r));  // routines resume before delayed calls
  // The second frame gives a late call a chance to appear as @2; the expected entry is @1, the
  // frame in which the routine scheduled it.
  frames(2, kDt);
  EXPECT_EQ(take(), (Calls{"r.Ping@1"}));
}

TEST_F(MessagesTest, InvokeRepeatingCallsEveryPeriodAfterTheFirstDelay) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.invokeRepeating("Ping", 0.25f, 0.5f);
  frames(10, kDt);  // t = 0.25, 0.75, 1.25
  // The first call comes after 0.25 s, or two frames, and the others follow every 0.5 s, or four
  // frames.
  EXPECT_EQ(take(), (Calls{"r.Ping@2", "r.Ping@6", "r.Ping@10"}));
  EXPECT_TRUE(r.isInvoking("Ping"));
}

TEST_F(MessagesTest, DelayedCallsRunOnGameTimeSoTheyStopAtTimeScaleZero) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.invoke("Ping", 0.25f);
  world().setTimeScale(0);
  frames(10, kDt);
  EXPECT_TRUE(take().empty());
  world().setTimeScale(1);
  frames(2, kDt);
  // Frames are counted even at time scale zero: ten frozen ones plus the two that make up 0.25 s
  // give 12.
  EXPECT_EQ(take(), (Calls{"r.Ping@12"}));
}

// The expected calls are those of the cancelled component alone, with frames counted from the
// start of the case.
struct CancelCase {
  const char* name;
  std::function<void(PruebaReceptor&)> cancel;
  Calls expected;
};

TEST_F(MessagesTest, CancelInvoke) {
  const std::vector<CancelCase> cases = {
      {"one operation", [](PruebaReceptor& r) { r.cancelInvoke("Ping"); }, {"r.ActualizarBarraDeVida@4"}},
      {"all of the component's", [](PruebaReceptor& r) { r.cancelInvoke(); }, {}},
      {"an operation never scheduled changes nothing", [](PruebaReceptor& r) { r.cancelInvoke("Nada"); },
       {"r.Ping@2", "r.ActualizarBarraDeVida@4", "r.Ping@4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = world().createObject("o");
    auto& r = receiver(o, "r");
    auto& other = receiver(o, "otro");
    // The cases share one world whose frame count keeps growing by five per case, so recorded
    // frames are made relative to this one.
    const long start = world().time().frameCount;
    r.invokeRepeating("Ping", 0.25f, 0.25f);
    r.invoke("ActualizarBarraDeVida", 0.5f);
    other.invoke("Ping", 0.5f);
    world().step(kDt);
    // Cancelling comes after one step, at 0.125 s, when the calls are scheduled but none is due
    // yet.
    c.cancel(r);
    frames(3, kDt);
    Calls got;
    for (auto& s : take()) {
      auto at = s.rfind('@');
      // Rewrites the frame number: in the second case, which starts at frame 5, "otro.Ping@9"
      // becomes "otro.Ping@4".
      got.push_back(s.substr(0, at + 1) + std::to_string(std::stol(s.substr(at + 1)) - start));
    }
    Calls expected = c.expected;
    expected.push_back("otro.Ping@4");
    // Both lists are sorted because the order of calls within a frame is not what is being
    // checked.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "the other component's calls are never cancelled";
    world().destroy(o);
    world().step(kDt);
    take();
  }
}

TEST_F(MessagesTest, ARepeatingCallMayCancelOrRescheduleItselfFromInside) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  int pings = 0;
  r.whenPinged = [&](PruebaReceptor& self) {
    // Cancels from within the second call. Left alone, it would have run in each of the six
    // frames.
    if (++pings == 2) self.cancelInvoke("Ping");
  };
  r.invokeRepeating("Ping", 0.125f, 0.125f);
  frames(6, kDt);
  EXPECT_EQ(pings, 2);
  EXPECT_FALSE(r.isInvoking("Ping"));

  auto& s = receiver(o, "s");
  int rearmed = 0;
  s.whenPinged = [&](PruebaReceptor& self) {
    // Re-arms twice and then stops. The clock stands at frame 6, so the calls fall on 8, 10 and
    // 12, and the run goes on to frame 14, where an unwanted fourth would appear.
    if (++rearmed < 3) self.invoke("Ping", 0.25f);
  };
  s.invoke("Ping", 0.25f);
  // Discards the pings the first receiver recorded above, leaving only those of the second to
  // compare.
  take();
  frames(8, kDt);
  EXPECT_EQ(take(), (Calls{"s.Ping@8", "s.Ping@10", "s.Ping@12"}));
}

// Unlike routines, delayed calls are not tied to activity: only cancelInvoke
// or the component's destruction ends them.
TEST_F(MessagesTest, DelayedCallsGoOnWhileTheComponentIsDisabledOrItsObjectInactive) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.invoke("Ping", 0.25f);
  r.invokeRepeating("ActualizarBarraDeVida", 0.25f, 0.25f);
  r.setEnabled(false);
  o.setActive(false);
  frames(4, kDt);
  // In frame 2 both calls are due, and they run in the order they were scheduled.
  EXPECT_EQ(take(), (Calls{"r.Ping@2", "r.ActualizarBarraDeVida@2", "r.ActualizarBarraDeVida@4"}));
}

TEST_F(MessagesTest, DelayedCallsOfADestroyedComponentAreDropped) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  r.invoke("Ping", 0.25f);
  world().destroy(o);
  // Four frames go well past the 0.25 s delay, so a call that survived the destruction would be
  // recorded.
  frames(4, kDt);
  EXPECT_TRUE(take().empty());
}

TEST_F(MessagesTest, AnUnknownOperationIsLoggedAndNothingIsScheduled) {
  GameObject& o = world().createObject("o");
  auto& r = receiver(o, "r");
  auto& mudo = o.addComponent<PruebaMudo>();
  // An unknown name is an error here, unlike in sendMessage(), where a missing receiver is silent.
  // The log entry names both the component type and the operation.
  r.invoke("Disparar", 0.1f);
  mudo.invokeRepeating("Ping", 0, 1);
  EXPECT_FALSE(r.isInvoking("Disparar"));
  EXPECT_FALSE(mudo.isInvoking(""));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error,
                                        "\"PruebaReceptor\" no declara la operación \"Disparar\" para llamarla con retraso"),
            1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error,
                                        "\"PruebaMudo\" no declara la operación \"Ping\" para llamarla con retraso"),
            1);
  frames(4, kDt);
  EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace savia::test
