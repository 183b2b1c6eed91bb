/*
 * Checks RoutineSlot, which runs one routine at a time for its owner and keeps a set of bool flags
 * in step with it. Starting raises the flags, and finishing, stopping or deactivating the object
 * lowers them; a new start replaces the routine in progress. The last test is separate and covers
 * ensureStarted, which runs a component's start ahead of its first frame.
 */
#include <gtest/gtest.h>

#include "platform/core/routine_slot.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A reload-like routine with two flags owned by its slot; `midway` is
// cleared by the routine itself before it ends.
class Recargador : public Component {
  SAVIA_COMPONENT(Recargador)
 public:
  bool recargando = false;
  bool midway = false;
  int terminadas = 0;
  // The slot receives the addresses of the two flags and writes to these members directly, so they
  // have to live as long as the slot does.
  RoutineSlot slot{this, {&recargando, &midway}};

  Routine Recarga(float segundos) {
    // The wait is split in halves so that the tests can see midway go down while recargando is
    // still up.
    co_await seconds(segundos / 2);
    midway = false;
    co_await seconds(segundos / 2);
    ++terminadas;
  }
  Routine SinEspera() {
    ++terminadas;
    co_return;
  }
};
SAVIA_REGISTER(Recargador)

class RoutineSlotTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    objeto = &world().createObject("Heroe");
    r = &objeto->addComponent<Recargador>();
    frames(1);
  }
  GameObject* objeto = nullptr;
  Recargador* r = nullptr;
};

TEST_F(RoutineSlotTest, FlagsHeldWhileRunningAndClearedWhenItEnds) {
  ASSERT_TRUE(r->slot.start(r->Recarga(1)));
  EXPECT_TRUE(r->slot.running());
  EXPECT_TRUE(r->recargando);
  EXPECT_TRUE(r->midway);
  frames(40, 0.02f);  // 0.8 s
  EXPECT_TRUE(r->recargando);
  EXPECT_FALSE(r->midway);  // the routine cleared its own flag
  // The 15 extra frames bring the total to 1.1 s, past the two waits of 0.5 s each.
  frames(15, 0.02f);
  EXPECT_FALSE(r->slot.running());
  EXPECT_FALSE(r->recargando);
  EXPECT_EQ(r->terminadas, 1);
}

TEST_F(RoutineSlotTest, StartRestartsAndStopClears) {
  r->slot.start(r->Recarga(1));
  frames(30, 0.02f);
  r->slot.start(r->Recarga(1));  // the first one ends, the new one holds the flags
  EXPECT_TRUE(r->recargando);
  // Counted from the first start this is 1.4 s, long enough for the first routine to have
  // finished; the second has run for 0.8 s. A count of 0 therefore proves that the restart ended
  // the first one.
  frames(40, 0.02f);
  EXPECT_EQ(r->terminadas, 0);
  EXPECT_TRUE(r->recargando);
  r->slot.stop();
  EXPECT_FALSE(r->recargando);
  EXPECT_FALSE(r->slot.running());
  frames(60, 0.02f);
  EXPECT_EQ(r->terminadas, 0);
}

TEST_F(RoutineSlotTest, HidingTheObjectClearsTheFlagsAndShowingItAgainAllowsARestart) {
  r->slot.start(r->Recarga(1));
  objeto->setActive(false);
  EXPECT_FALSE(r->recargando);
  EXPECT_FALSE(r->slot.running());
  objeto->setActive(true);
  EXPECT_TRUE(r->slot.start(r->Recarga(1)));
  frames(60, 0.02f);
  EXPECT_EQ(r->terminadas, 1);
}

TEST_F(RoutineSlotTest, OnAnInactiveObjectNothingStartsAndNoFlagIsSet) {
  objeto->setActive(false);
  EXPECT_FALSE(r->slot.start(r->Recarga(1)));
  EXPECT_FALSE(r->recargando);
  EXPECT_FALSE(r->slot.running());
}

TEST_F(RoutineSlotTest, ARoutineWithoutAWaitEndsAtOnce) {
  // The routine is over before start returns, yet start reports true: the result says that it was
  // started, not that it is still running. The flags must end up lowered all the same.
  EXPECT_TRUE(r->slot.start(r->SinEspera()));
  EXPECT_EQ(r->terminadas, 1);
  EXPECT_FALSE(r->slot.running());
  EXPECT_FALSE(r->recargando);
}

TEST_F(RoutineSlotTest, DestroyingTheOwnerEndsTheRoutine) {
  r->slot.start(r->Recarga(1));
  world().destroy(*objeto);
  frames(1);
  EXPECT_EQ(world().routines().count(), 0);
}

// Health-like set-up that other components may trigger before the first frame.
class Preparado : public Component {
  SAVIA_COMPONENT(Preparado)
 public:
  int arranques = 0;
  void start() override { ++arranques; }
  void Usar() { ensureStarted(); }
};
SAVIA_REGISTER(Preparado)

TEST_F(WorldTest, EnsureStartedRunsStartOnceWhicheverComesFirst) {
  auto& usadoAntes = world().createObject("A").addComponent<Preparado>();
  auto& sinUso = world().createObject("B").addComponent<Preparado>();
  // No frame has run yet, so start is brought forward by this call. The frames that follow must
  // not run it again, while the untouched component gets its start from them.
  usadoAntes.Usar();
  EXPECT_EQ(usadoAntes.arranques, 1);
  frames(2);
  usadoAntes.Usar();
  EXPECT_EQ(usadoAntes.arranques, 1);
  EXPECT_EQ(sinUso.arranques, 1);
}

}  // namespace
}  // namespace savia::test
