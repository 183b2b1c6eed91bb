/*
 * Drives a countdown zone by moving a hero in and out of it and stepping the world in tenths of a
 * second. Staying inside for the full 3 seconds makes the trigger switch one of two object lists
 * on, switch another list off and then deactivate its own object, which is how the tests recognise
 * completion. Leaving early, or switching the zone off, discards the time already counted. The
 * fixture wires up one hero, one text and one object per list, and each test varies a single
 * condition from there.
 */
#include "level/interaction_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr int kJugador = 8;
constexpr int kSecundario = 12;
constexpr float kDt = 0.1f;

// The zone stays at the origin with its default radius. Everything the trigger refers to is
// created before it and assigned before the first frame runs.
class InteractionTriggerTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    heroe = &world().createObject("Heroe");
    heroe->setLayer(kJugador);
    heroe->addComponent<SphereCollider>();
    // The hero starts outside, so no countdown is under way until a test calls entrar.
    salir();
    texto = &world().createObject("Cuenta").addComponent<UiText>();
    normal = &obj("Normal", false);
    alternativo = &obj("Alternativo", false);
    puerta = &obj("Puerta");
    trigger = &world().createObject("Zona").addComponent<InteractionTrigger>();
    trigger->targetLayer = LayerMask::of(kJugador);
    trigger->secondaryLayer = LayerMask::of(kSecundario);
    trigger->countdownText = handleOf(texto);
    // The empty second entry checks that an unset slot does not stop the list from being
    // processed.
    trigger->objectsToActivate = {normal->handle(), {}};
    trigger->secondaryObjectsToActivate = {alternativo->handle()};
    trigger->objectsToDeactivate = {puerta->handle()};
  }
  GameObject& obj(const std::string& name, bool active = true) {
    GameObject& o = world().createObject(name);
    o.setActive(active);
    return o;
  }
  // The zone is at the origin, so the hero stands 1 unit away when inside and 20 units away when
  // outside.
  void entrar() { heroe->transform().setPosition({1, 0, 0}); }
  void salir() { heroe->transform().setPosition({20, 0, 0}); }
  // Runs frames and records each change of the shown countdown text.
  void run(double s, std::vector<std::string>* shown = nullptr) {
    // Adding 0.5 rounds to the nearest whole frame. Without it 2.9 s would lose a frame, since 2.9
    // divided by the float 0.1 comes out slightly below 29 and would be cut to 28.
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) {
      world().step(kDt);
      // The text is sampled after each step and just while visible, so repeats collapse into one
      // entry and anything written in the same step that hides the text is not recorded.
      if (shown && texto->gameObject().activeSelf() && (shown->empty() || shown->back() != texto->text))
        shown->push_back(texto->text);
    }
  }
  bool done() const { return !trigger->gameObject().activeSelf(); }

  GameObject* heroe = nullptr;
  UiText* texto = nullptr;
  GameObject *normal = nullptr, *alternativo = nullptr, *puerta = nullptr;
  InteractionTrigger* trigger = nullptr;
};

TEST_F(InteractionTriggerTest, StandingInTheZoneCountsDownThenActs) {
  run(0.5);
  EXPECT_FALSE(texto->gameObject().activeSelf()) << "hidden before anyone comes";
  entrar();
  std::vector<std::string> shown;
  // After 2.9 s the 3 s wait is not over; the next 0.5 s carries it past the end with some frames
  // to spare.
  run(2.9, &shown);
  EXPECT_FALSE(done());
  run(0.5, &shown);
  // The number shown is the remaining time rounded up, so 2.5 s left reads 3 and 0.5 s left reads
  // 1. The final 0 is written but the text is hidden in that same step, which is why it is missing
  // from this list.
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_TRUE(done());
  EXPECT_EQ(texto->text, "0");
  EXPECT_FALSE(texto->gameObject().activeSelf());
  EXPECT_TRUE(normal->activeSelf());
  EXPECT_FALSE(alternativo->activeSelf());
  EXPECT_FALSE(puerta->activeSelf());
  for (const char* line : {"Layer secundario NO detectado. Activando objetos NORMALES.",
                           "🔑 Desactivando TODOS los objetos asignados a 'objectsToDeactivate'.",
                           "Interacción completada y Trigger desactivado."})
    EXPECT_EQ(world().log().countCaptured(LogLevel::Info, line), 1) << line;
}

TEST_F(InteractionTriggerTest, LeavingResetsAndComingBackRestartsFromTheFullTime) {
  entrar();
  run(2.5);  // half a second left
  salir();
  run(0.2);
  EXPECT_FALSE(trigger->isTargetDetected);
  EXPECT_FALSE(texto->gameObject().activeSelf());
  EXPECT_EQ(texto->text, "");
  EXPECT_FLOAT_EQ(trigger->currentCountdownTime, 3);
  entrar();
  // A carried-over countdown would have finished after another 0.5 s, so still waiting at 2.8 s
  // proves the restart. The following 0.4 s brings the new stay to 3.2 s.
  run(2.8);
  EXPECT_FALSE(done()) << "the earlier 2.5 s do not count";
  EXPECT_TRUE(texto->gameObject().activeSelf());
  run(0.4);
  EXPECT_TRUE(done());
}

TEST_F(InteractionTriggerTest, ActiveObjectOnTheSecondaryLayerChoosesTheAlternativeList) {
  GameObject& marca = obj("Marca");
  marca.setLayer(kSecundario);  // no collider needed: any active object counts
  entrar();
  // The two lists exclude each other: the alternative object comes on and the normal one stays
  // off.
  run(3.5);
  EXPECT_TRUE(done());
  EXPECT_TRUE(alternativo->activeSelf());
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_TRUE(world().log().hasCaptured("Layer secundario detectado. Activando objetos ALTERNATIVOS."));
}

TEST_F(InteractionTriggerTest, AZoneSwitchedOffMidCountdownStartsAfreshWhenItComesBack) {
  entrar();
  run(1);
  trigger->gameObject().setActive(false);
  run(1);
  trigger->gameObject().setActive(true);  // the hero never left
  // Had the first second been kept, the total would be 3.5 s and the zone would be done. Counting
  // afresh, 2.5 s is too short and the further second completes it.
  run(2.5);
  EXPECT_FALSE(done());
  EXPECT_TRUE(texto->gameObject().activeSelf());
  run(1);
  EXPECT_TRUE(done());
}

TEST_F(InteractionTriggerTest, WorksWithoutACountdownText) {
  // An empty text handle must leave the countdown and its actions working, just without a display.
  trigger->countdownText = {};
  entrar();
  run(3.5);
  EXPECT_TRUE(done());
  EXPECT_TRUE(normal->activeSelf());
}

}  // namespace
}  // namespace savia::test
