// AutoDestroyOnClone, AutoDestroyManager and BloquearRotacionZ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/auto_destroy_manager.h"
#include "level/auto_destroy_on_clone.h"
#include "level/bloquear_rotacion_z.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class LifetimeTest : public WorldTest {
 public:
  // The object is built detached and enters the world after its wait has been set, so activation
  // sees the test's value and not the default.
  AutoDestroyOnClone& clon(float tiempo, bool active = true) {
    GameObject& o = world().createDetached("Efecto");
    o.setActive(active);
    o.addComponent<AutoDestroyOnClone>().tiempoParaDestruir = tiempo;
    world().enter(o);
    return *o.getComponent<AutoDestroyOnClone>();
  }
  // Rounds to whole frames of 0.1 s. Plain truncation would drop one for 0.7, because 0.7 / 0.1
  // gives slightly less than 7 in floating point.
  void seconds(double s) { frames(static_cast<int>(s / 0.1 + 0.5), 0.1f); }
};

// Both components must go by unscaled time. In slow motion 5.2 real seconds are just 1.3 seconds
// of game time, and when paused game time does not move at all, yet the removals are expected at
// the same moment in all three cases.
TEST_F(LifetimeTest, TimedRemovalsRunOnRealTimeEvenWhilePaused) {
  struct Case {
    const char* name;
    float timeScale;
  };
  for (const Case& c : {Case{"normal speed", 1}, Case{"paused", 0}, Case{"slow motion", 0.25f}}) {
    SCOPED_TRACE(c.name);
    world().setTimeScale(c.timeScale);
    Handle<GameObject> efecto = clon(5).gameObject().handle();
    GameObject& objetivo = world().createObject("Cadaver");
    Handle<GameObject> hObjetivo = objetivo.handle();
    // The manager's wait is left at its default, which the two checks place between 4.8 and 5.2 s.
    // It takes its own object away along with the target.
    auto& m = world().createObject("Limpieza").addComponent<AutoDestroyManager>();
    m.objetoAEliminar = hObjetivo;
    Handle<GameObject> manager = m.gameObject().handle();
    seconds(4.8);
    EXPECT_TRUE(efecto);
    EXPECT_TRUE(hObjetivo);
    EXPECT_TRUE(manager);
    seconds(0.4);
    EXPECT_FALSE(efecto);
    EXPECT_FALSE(hObjetivo);
    EXPECT_FALSE(manager);
  }
  world().setTimeScale(1);
}

// With the first 3 s carried over, just 2 s would remain and the object would be gone before the
// 4.5 s check. It survives that and goes by 5.2 s, a complete new wait.
TEST_F(LifetimeTest, AutoDestroyOnCloneRestartsItsWaitOnEachActivation) {
  auto& c = clon(5);
  Handle<GameObject> h = c.gameObject().handle();
  seconds(3);
  c.gameObject().setActive(false);
  seconds(10);  // no countdown while inactive
  EXPECT_TRUE(h);
  c.gameObject().setActive(true);
  seconds(4.5);
  EXPECT_TRUE(h) << "a full new wait after reactivation";
  seconds(0.7);
  EXPECT_FALSE(h);
}

TEST_F(LifetimeTest, AutoDestroyOnCloneKeepsItsWaitWhenOnlyTheComponentIsSwitchedOff) {
  // What a pause does to it: the wait neither stops nor starts over.
  auto& c = clon(2);
  Handle<GameObject> h = c.gameObject().handle();
  seconds(1.5);
  c.setEnabled(false);
  seconds(0.2);
  c.setEnabled(true);
  // That makes 2.2 s since the start, beyond the wait of 2 s, although a wait begun again on
  // re-enabling would have run for 0.5 s.
  seconds(0.5);
  EXPECT_FALSE(h);
}

TEST_F(LifetimeTest, AutoDestroyOnCloneOfAnInactiveTemplateWaitsForTheCopy) {
  auto& plantilla = clon(1, false);
  seconds(2);
  EXPECT_FALSE(plantilla.gameObject().isDestroyed());
  // The last argument brings the copy in active although its template is inactive. The copy's 1 s
  // wait therefore starts here, while the template's never has.
  GameObject& copia = world().instantiate(plantilla.gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, true);
  Handle<GameObject> h = copia.handle();
  seconds(1.2);
  EXPECT_FALSE(h);
  EXPECT_FALSE(plantilla.gameObject().isDestroyed());
}

// The manager goes as soon as it finds its handle empty, well before its normal wait of about 5 s.
// A handle that was never set and one whose object has been destroyed are treated alike.
TEST_F(LifetimeTest, AutoDestroyManagerRemovesItselfWhenItsObjectIsGone) {
  struct Case {
    const char* name;
    bool setTarget;
    bool destroyTargetEarly;
  };
  for (const Case& c : {Case{"never set", false, false}, Case{"destroyed early by someone else", true, true}}) {
    SCOPED_TRACE(c.name);
    GameObject& objetivo = world().createObject("Cadaver");
    auto& m = world().createObject("Limpieza").addComponent<AutoDestroyManager>();
    if (c.setTarget) m.objetoAEliminar = objetivo.handle();
    Handle<GameObject> manager = m.gameObject().handle();
    frames(3, 0.1f);
    if (c.destroyTargetEarly) {
      EXPECT_TRUE(manager);
      world().destroy(objetivo);
      frames(1, 0.1f);  // the target goes at the end of this frame
      EXPECT_TRUE(manager);
    }
    // In the early-destruction case this is the first frame in which the manager can see the
    // target gone, because the target still existed while the previous frame was running.
    frames(1, 0.1f);
    EXPECT_FALSE(manager);
    // In the first case the object was never handed to the manager, so it has to be removed here.
    if (!c.destroyTargetEarly) world().destroy(objetivo);
    frames(1);
  }
}

TEST_F(LifetimeTest, BloquearRotacionZLevelsOnlyTheRoll) {
  struct Case {
    glm::vec3 euler;
    float fixedRoll;
  };
  const std::vector<Case> cases = {
      {{20, 45, 30}, 0}, {{350, 200, 90}, 0}, {{10, 300, 0}, 15}, {{0, 0, 270}, 180},
  };
  auto& b = world().createObject("Cartel").addComponent<BloquearRotacionZ>();
  // One component serves all the cases, so the fixed roll has to be read anew each frame. For
  // example, (350, 200, 90) with a roll of 0 must become (350, 200, 0), with the other two angles
  // kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    b.rotacionZFija = c.fixedRoll;
    b.transform().setEulerAngles(c.euler);
    frames(1);
    const glm::quat expected = quatFromEuler({c.euler.x, c.euler.y, c.fixedRoll});
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1. The tolerance allows about half a degree of difference.
    EXPECT_NEAR(std::abs(glm::dot(b.transform().rotation(), expected)), 1.f, 1e-5f);
  }
}

}  // namespace
}  // namespace savia::test
