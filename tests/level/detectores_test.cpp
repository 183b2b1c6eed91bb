// DetectorDeObjetivos, DestroyAndDeactivateOnCollision and NearestTargetDetector.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "level/destroy_and_deactivate_on_collision.h"
#include "level/detector_de_objetivos.h"
#include "level/nearest_target_detector.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The layer number is registered under the name Zombies in SetUp, because the trigger's log line
// quotes the layer by name.
constexpr int kZombies = 9;

class DetectoresTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    world().layers().set(kZombies, "Zombies");
  }
  // Defaults give an active object at the origin on layer 0. Colliders and components are added by
  // the caller afterwards, so an object made with active false is already switched off when it
  // receives them.
  GameObject& obj(const std::string& name, glm::vec3 at = {}, int layer = 0, bool active = true) {
    GameObject& o = world().createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.setActive(active);
    return o;
  }
};

// DetectorDeObjetivos -----------------------------------------------------------------

TEST_F(DetectoresTest, DetectorActsAtTheFirstCheckThatFindsATarget) {
  // Each case builds its own detector and runs it past one half-second check. Distance plays no
  // part in the outcome: a target at 500 units counts like one at 3, while layer, the presence of
  // a collider and its enabled state each decide a case.
  struct Case {
    const char* name;
    std::function<void(DetectoresTest&)> setup;
    std::optional<double> actsAt;  // game time of the check that acts
  };
  const std::vector<Case> cases = {
      {"target in range", [](DetectoresTest& t) { t.obj("Z", {3, 0, 0}, kZombies).addComponent<SphereCollider>(); }, 0.5},
      {"target far out of range still counts", [](DetectoresTest& t) {
         t.obj("Z", {500, 0, 0}, kZombies).addComponent<SphereCollider>();
       }, 0.5},
      {"a collider on another layer does not", [](DetectoresTest& t) { t.obj("Z", {1, 0, 0}, 3).addComponent<SphereCollider>(); },
       std::nullopt},
      {"an object on the layer without a collider does not", [](DetectoresTest& t) { t.obj("Z", {1, 0, 0}, kZombies); },
       std::nullopt},
      {"a disabled collider does not",
       [](DetectoresTest& t) { t.obj("Z", {1, 0, 0}, kZombies).addComponent<SphereCollider>().setEnabled(false); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& a = obj("Refuerzos", {}, 0, false);
    GameObject& b = obj("Calma");
    auto& d = obj("Detector").addComponent<DetectorDeObjetivos>();
    d.capaObjetivo = LayerMask::of(kZombies);
    // The second entry is an empty handle, so the activation list must tolerate unset slots.
    d.objetosAActivar = {a.handle(), {}};
    d.objetosADesactivar = {b.handle()};
    c.setup(*this);
    // Game time keeps running from case to case, so check times are measured from this start and
    // not from zero.
    const double t0 = world().time().time;
    d.tiempoUltimoChequeo = static_cast<float>(t0);  // as in a freshly loaded level
    frames(4, 0.1f);  // up to 0.4 s: no check yet
    EXPECT_FALSE(d.accionEjecutada);
    // Two more frames bring the total to about 0.6 s. The 0.5 s check may fall one frame late
    // through float rounding, and the 0.11 tolerance below accepts a check at either 0.5 or 0.6.
    frames(2, 0.1f);
    EXPECT_EQ(d.accionEjecutada, c.actsAt.has_value());
    EXPECT_EQ(a.activeSelf(), c.actsAt.has_value());
    EXPECT_EQ(b.activeSelf(), !c.actsAt.has_value());
    // Acting is a one-time event: the detector disables itself afterwards, and stays enabled as
    // long as it has found nothing.
    EXPECT_EQ(d.enabled(), !c.actsAt.has_value());
    if (c.actsAt) {
      EXPECT_NEAR(d.tiempoUltimoChequeo - t0, *c.actsAt, 0.11);
    }
    // Everything goes before the next case, or a leftover target on the zombie layer would satisfy
    // the following detector. Destruction takes effect during a frame, hence the extra one.
    for (GameObject* o : world().objects()) world().destroy(*o);
    frames(1);
  }
}

// Two seconds of fruitless checks must not use the detector up. The target is then added while
// inactive, which still does not count, and the action follows within 0.6 s of its activation, a
// little more than one half-second interval.
TEST_F(DetectoresTest, DetectorKeepsCheckingUntilATargetAppears) {
  GameObject& a = obj("Refuerzos", {}, 0, false);
  auto& d = obj("Detector").addComponent<DetectorDeObjetivos>();
  d.capaObjetivo = LayerMask::of(kZombies);
  d.objetosAActivar = {a.handle()};
  frames(20, 0.1f);
  EXPECT_FALSE(a.activeSelf());
  GameObject& z = obj("Z", {2, 0, 0}, kZombies, false);
  z.addComponent<SphereCollider>();
  frames(5, 0.1f);
  EXPECT_FALSE(a.activeSelf()) << "inactive targets do not count";
  z.setActive(true);
  frames(6, 0.1f);
  EXPECT_TRUE(a.activeSelf());
}

// DestroyAndDeactivateOnCollision -------------------------------------------------------

TEST_F(DetectoresTest, TriggerDestroysWhatEntersOnTheLayerAndSwitchesTheListOff) {
  GameObject& trampa = obj("Trampa");
  trampa.addComponent<BoxCollider>().isTrigger = true;
  GameObject& luz = obj("Luz");
  GameObject& cartel = obj("Cartel");
  auto& d = trampa.addComponent<DestroyAndDeactivateOnCollision>();
  d.targetLayer = LayerMask::of(kZombies);
  // The empty handle sits between two real ones, so finding the last object switched off proves
  // that the loop goes on past a gap.
  d.objectsToDeactivate = {luz.handle(), {}, cartel.handle()};

  struct Visitor {
    const char* name;
    int layer;
    bool destroyed;
  };
  const std::vector<Visitor> visitors = {{"a zombie", kZombies, true}, {"a hero", 3, false}, {"another zombie", kZombies, true}};
  int destroyedSoFar = 0;
  for (const auto& v : visitors) {
    SCOPED_TRACE(v.name);
    // The light is switched back on for each visitor so that every destruction has something to
    // switch off. The sign is left alone: it goes off with the first zombie and must still be off
    // at the end.
    luz.setActive(true);
    // Visitors appear 10 units away and spend two frames there, so that the later move to the
    // origin is an entry into the trigger and not an overlap from the start.
    GameObject& o = obj(v.name, {10, 0, 0}, v.layer);
    o.addComponent<SphereCollider>();
    // The handle is taken before the collision because the reference is no longer usable once the
    // object is destroyed, while the handle then tests as empty.
    Handle<GameObject> h = o.handle();
    frames(2, 0.02f);
    o.transform().setPosition({0, 0, 0});
    frames(3, 0.02f);
    EXPECT_EQ(!h, v.destroyed);
    EXPECT_EQ(luz.activeSelf(), !v.destroyed);
    if (v.destroyed) ++destroyedSoFar;
    // The log is never cleared between visitors, so the expected counts are running totals: 1
    // after the first zombie, still 1 after the hero, 2 after the second zombie.
    EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Objeto en la capa 'Zombies' destruido."), destroyedSoFar);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Todos los objetos asignados han sido desactivados."),
              destroyedSoFar);
    // The hero survives and would otherwise stay inside the trigger while the next visitor
    // arrives.
    if (h) world().destroy(*h);
    frames(1, 0.02f);
  }
  EXPECT_FALSE(cartel.activeSelf());
}

// Here the box is solid instead of a trigger, and the zombie has a rigid body, so destruction has
// to come from a physical contact. The box is 1 high and centred at -0.5, which puts its top at
// height 0, under a zombie that starts at height 1 and has 1.2 s to fall.
TEST_F(DetectoresTest, PhysicalContactAlsoDestroys) {
  GameObject& suelo = obj("Lava", {0, -0.5f, 0});
  suelo.addComponent<BoxCollider>().size = {20, 1, 20};
  suelo.addComponent<DestroyAndDeactivateOnCollision>().targetLayer = LayerMask::of(kZombies);
  GameObject& zombie = obj("Zombie", {0, 1, 0}, kZombies);
  zombie.addComponent<SphereCollider>();
  zombie.addComponent<RigidBody>();
  Handle<GameObject> h = zombie.handle();
  frames(60, 0.02f);
  EXPECT_FALSE(h) << "fell on the lava and was destroyed";
}

// NearestTargetDetector -------------------------------------------------------------------

TEST_F(DetectoresTest, NearestTargetPicksTheClosestCandidate) {
  struct Case {
    const char* name;
    std::vector<std::optional<glm::vec3>> candidates;  // nullopt: empty entry
    int expected;                                      // index, -1: none
  };
  // In the first case the distances are 5, 2 and 3, so index 1 wins. In the tie both are 4 away
  // and the earlier entry is kept, which means a later candidate must be strictly closer to
  // replace it.
  const std::vector<Case> cases = {
      {"closest of three", {glm::vec3{5, 0, 0}, glm::vec3{0, 0, 2}, glm::vec3{-3, 0, 0}}, 1},
      {"a tie goes to the first", {glm::vec3{0, 0, 4}, glm::vec3{4, 0, 0}}, 0},
      {"empty entries are skipped", {std::nullopt, glm::vec3{0, 9, 0}}, 1},
      {"no candidates", {}, -1},
      {"only empty entries", {std::nullopt}, -1},
  };
  auto& d = obj("Torreta", {0, 0, 0}).addComponent<NearestTargetDetector>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    d.posiblesObjetivos.clear();
    for (const auto& p : c.candidates) {
      if (!p) {
        d.posiblesObjetivos.emplace_back();
        // A null placeholder keeps this list in step with the candidates, so that the expected
        // index counts empty entries too.
        made.push_back(nullptr);
        continue;
      }
      GameObject& o = obj("Objetivo", *p);
      d.posiblesObjetivos.emplace_back(&o.transform(), o.lifeToken());
      made.push_back(&o);
    }
    // The detector's own transform is a valid handle but never a right answer, so a frame that
    // left the field untouched would fail whether or not a target is expected.
    d.objetivoActual = Handle<Transform>(&d.transform(), d.gameObject().lifeToken());  // stale value to overwrite
    frames(1);
    if (c.expected < 0)
      EXPECT_FALSE(d.objetivoActual);
    else
      EXPECT_EQ(d.objetivoActual.get(), &made[static_cast<std::size_t>(c.expected)]->transform());
    // The turret is shared by all the cases, so the candidates alone are removed.
    for (GameObject* o : made)
      if (o) world().destroy(*o);
    frames(1);
  }
}

}  // namespace
}  // namespace savia::test
