// Timed, watching, animation, key and re-enabling activators.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/activador_con_retraso.h"
#include "level/activate_when_other_gone.h"
#include "level/anim_done_activator.h"
#include "level/desactivar_sin_layer.h"
#include "level/reactivar.h"
#include "level/tab_toggle_objects.h"
#include "level/watch_and_toggle_simple.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class ActivadoresTest : public WorldTest {
 public:
  // The object is returned before any component is added, so a test can fill in a component's
  // fields before the first frame runs it.
  GameObject& obj(const std::string& name, bool active = true, int layer = 0) {
    GameObject& o = world().createObject(name);
    o.setLayer(layer);
    o.setActive(active);
    return o;
  }
  // Adding 0.5 rounds to the nearest frame count. The float 0.1f is slightly above 0.1, so 1.9 /
  // dt gives 18.9999..., which a plain cast would cut to 18 frames instead of 19.
  void seconds(double s, float dt = 0.1f) { frames(static_cast<int>(s / dt + 0.5), dt); }
  // One frame runs with the key down and one with it up, so the next call is a new press and not a
  // held key. Each call therefore advances the world by two frames.
  void pressKey(const char* key) {
    world().service<Input>().keyEvent(key, true);
    frames(1);
    world().service<Input>().keyEvent(key, false);
    frames(1);
  }
};

// ActivadorConRetraso -----------------------------------------------------------

TEST_F(ActivadoresTest, DelayedActivationSwitchesTheObjectOnAfterTheWait) {
  GameObject& puerta = obj("Puerta", false);
  auto& a = obj("Activador").addComponent<ActivadorConRetraso>();
  a.objetoAActivar = puerta.handle();
  a.tiempoDeEspera = 2;
  // 19 frames of 0.1 s stop just short of the 2 s wait; the 3 frames further down bring the total
  // to 2.2 s, past it.
  seconds(1.9);
  EXPECT_FALSE(puerta.activeSelf());
  EXPECT_TRUE(world().log().hasCaptured("Cuenta regresiva iniciada. Activando 'Puerta' en 2 segundos."));
  seconds(0.3);
  EXPECT_TRUE(puerta.activeSelf());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "¡Activación exitosa de: Puerta!"), 1);
}

TEST_F(ActivadoresTest, DelayedActivationConfigurationProblems) {
  struct Case {
    const char* name;
    std::function<void(ActivadoresTest&, ActivadorConRetraso&)> setup;
    LogLevel level;
    const char* line;
    bool componentEnabledAfter;
  };
  const std::vector<Case> cases = {
      {"no object: error and the component switches itself off", [](ActivadoresTest&, ActivadorConRetraso&) {},
       LogLevel::Error, "ERROR: Asigna el Objeto a Activar en el Inspector.", false},
      {"object already active: warning, the timer still runs",
       [](ActivadoresTest& t, ActivadorConRetraso& a) { a.objetoAActivar = t.obj("Luz").handle(); }, LogLevel::Warning,
       "El objeto 'Luz' ya estaba activo. El script continuará el temporizador, pero la activación será redundante.",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture is shared by the whole test, so it is emptied for each case; otherwise lines
    // from the first case would count in the second.
    world().log().clearCapture();
    auto& a = obj("Activador").addComponent<ActivadorConRetraso>();
    a.tiempoDeEspera = 0.5f;
    // The setup must run before the first frame, because the configuration is checked, and the
    // problem logged, within the two frames that follow.
    c.setup(*this, a);
    frames(2);
    EXPECT_EQ(world().log().countCaptured(c.level, c.line), 1);
    EXPECT_EQ(a.enabled(), c.componentEnabledAfter);
    seconds(1);
    // One second is longer than the 0.5 s wait, so a timer that still runs has finished by now.
    // The success line is therefore expected exactly when the component stayed enabled.
    EXPECT_EQ(world().log().hasCaptured("¡Activación exitosa"), c.componentEnabledAfter);
    world().destroy(a.gameObject());
    frames(1);
  }
}

TEST_F(ActivadoresTest, DelayedActivationOfAnObjectDestroyedDuringTheWaitDoesNothing) {
  GameObject& puerta = obj("Puerta", false);
  auto& a = obj("Activador").addComponent<ActivadorConRetraso>();
  a.objetoAActivar = puerta.handle();
  a.tiempoDeEspera = 1;
  seconds(0.5);
  // The door goes halfway through the 1 s wait. The next second carries the clock to 1.5 s, past
  // the moment of activation, where the component has to find its handle empty and leave without
  // the success line.
  world().destroy(puerta);
  seconds(1);
  EXPECT_FALSE(world().log().hasCaptured("¡Activación exitosa"));
  EXPECT_FALSE(a.objetoAActivar);
}

// Watchers: ActivateWhenOtherGone and WatchAndToggleSimple ------------------------

enum class Watcher { ActivateWhenOtherGone, WatchAndToggleSimple };

// Both watchers go through the same three ways of losing the object, six runs in total. Each run
// builds its own objects and removes them at the end, so that no watcher is left over to act in
// the next one.
TEST_F(ActivadoresTest, WatchersActOnceWhenTheWatchedObjectIsGone) {
  struct Way {
    const char* name;
    std::function<void(ActivadoresTest&, GameObject& watched, GameObject& parent)> makeGone;
  };
  const std::vector<Way> ways = {
      {"deactivated", [](ActivadoresTest&, GameObject& w, GameObject&) { w.setActive(false); }},
      {"its parent deactivated", [](ActivadoresTest&, GameObject&, GameObject& p) { p.setActive(false); }},
      {"destroyed", [](ActivadoresTest& t, GameObject& w, GameObject&) { t.world().destroy(w); }},
  };
  for (Watcher kind : {Watcher::ActivateWhenOtherGone, Watcher::WatchAndToggleSimple}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(kind == Watcher::ActivateWhenOtherGone ? "ActivateWhenOtherGone" : "WatchAndToggleSimple") +
                   ", watched object " + way.name);
      GameObject& parent = obj("Padre");
      // The watched object hangs under a parent so that the second way can switch off the parent
      // alone. A watcher that looked just at the object's own active flag would miss that case.
      GameObject& watched = world().createObject("Jefe", &parent.transform());
      GameObject& reward = obj("Premio", false);
      GameObject& wall = obj("Muro");
      // The base pointer lets the shared checks and the cleanup work for either kind. The cast to
      // ActivateWhenOtherGone further down relies on the same kind test that filled the pointer
      // here.
      Component* watcher = nullptr;
      if (kind == Watcher::ActivateWhenOtherGone) {
        auto& c = obj("Vigia").addComponent<ActivateWhenOtherGone>();
        c.targetToWatch = watched.handle();
        c.objectToActivate = reward.handle();
        watcher = &c;
      } else {
        auto& c = obj("Vigia").addComponent<WatchAndToggleSimple>();
        c.target = watched.handle();
        c.activar = {reward.handle(), {}};  // empty entries are skipped
        c.desactivar = {{}, wall.handle()};
        watcher = &c;
      }
      frames(5);
      EXPECT_FALSE(reward.activeSelf()) << "nothing while the watched object is there";
      way.makeGone(*this, watched, parent);
      frames(2);
      EXPECT_TRUE(reward.activeSelf());
      // The two kinds record that they are done differently: WatchAndToggleSimple disables itself
      // and also switches off its second list, while ActivateWhenOtherGone sets a flag. The wall
      // is not given to the latter, so it is not checked there.
      if (kind == Watcher::WatchAndToggleSimple) {
        EXPECT_FALSE(wall.activeSelf());
        EXPECT_FALSE(watcher->enabled());
      } else {
        EXPECT_TRUE(static_cast<ActivateWhenOtherGone*>(watcher)->hasActivated);
      }
      // Once only: switching the reward off again stays off.
      reward.setActive(false);
      // The watched object is still gone during these frames, so a watcher that acted on the
      // condition each frame would switch the reward on again.
      frames(3);
      EXPECT_FALSE(reward.activeSelf());
      // The watched object is left out because in the third way it has already been destroyed and
      // its reference must not be used; otherwise it is a child of the parent destroyed here.
      for (GameObject* o : {&parent, &reward, &wall, &watcher->gameObject()}) world().destroy(*o);
      frames(1);
    }
  }
}

// The targets keep their default empty handles. An empty target counts as gone, exactly like a
// destroyed one, so a watcher that is set up without one fires within the first frames instead of
// waiting.
TEST_F(ActivadoresTest, WatchersWithoutATargetActAtOnce) {
  GameObject& a = obj("A", false);
  GameObject& b = obj("B", false);
  obj("V1").addComponent<ActivateWhenOtherGone>().objectToActivate = a.handle();
  obj("V2").addComponent<WatchAndToggleSimple>().activar = {b.handle()};
  frames(2);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
}

// AnimDoneActivator ---------------------------------------------------------------

Asset<AnimatorController> controlador(World&) {
  // Intro lasts 1.0 s and leaves at exit time 1.0, its end; FinalAnim then needs 0.5 s. The last
  // state thus ends at about 1.5 s, between the checks at 1.3 s and 2.0 s in the test below.
  std::string error;
  auto c = AnimatorController::parse(R"({
    "clips": {"Intro": {"length": 1.0}, "Final": {"length": 0.5}},
    "layers": [{"name": "Base", "defaultState": "Intro",
                "states": [{"name": "Intro", "clip": "Intro"}, {"name": "FinalAnim", "clip": "Final"}],
                "transitions": [{"from": "Intro", "to": "FinalAnim", "exitTime": 1.0}]}]
  })",
                                     "final.json", error);
  EXPECT_TRUE(c) << error;
  return Asset<AnimatorController>{c, "final.json"};
}

TEST_F(ActivadoresTest, AnimDoneActivatorWaitsForTheNamedStateToPlayToItsEnd) {
  struct Case {
    const char* name;
    std::string watchedState;
    bool activatesAt2s;
  };
  // The controller has no state called "Otro". The second case therefore fails if the activator
  // takes the end of any state, such as Intro, for the end of the one it was told to watch.
  const std::vector<Case> cases = {
      {"the final state played through", "FinalAnim", true},
      {"the first state finishing is not enough", "Otro", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is built outside the world so that the animator already has its controller when
    // it enters.
    GameObject& o = world().createDetached("Cinematica");
    auto& anim = o.addComponent<Animator>();
    anim.controller = controlador(world());
    auto& act = o.addComponent<AnimDoneActivator>();
    world().enter(o);
    GameObject& a = obj("A", false);
    act.animador = handleOf(&anim);
    act.nombreAnimacion = c.watchedState;
    act.objetosParaActivar = {a.handle(), {}};
    seconds(1.3);  // Intro is over; FinalAnim is halfway
    EXPECT_FALSE(a.activeSelf());
    // This makes 2.0 s in total, half a second after the final state has ended.
    seconds(0.7);
    EXPECT_EQ(a.activeSelf(), c.activatesAt2s);
    EXPECT_EQ(act.yaActivado, c.activatesAt2s);
    world().destroy(o);
    world().destroy(a);
    frames(1);
  }
}

// The animator handle stays empty. Unlike the watchers above, which treat an empty target as gone,
// this activator must not read a missing animator as a finished animation.
TEST_F(ActivadoresTest, AnimDoneActivatorWithoutAnimatorDoesNothing) {
  GameObject& a = obj("A", false);
  obj("X").addComponent<AnimDoneActivator>().objetosParaActivar = {a.handle()};
  seconds(2);
  EXPECT_FALSE(a.activeSelf());
}

// DesactivarSinLayer --------------------------------------------------------------

class DesactivarSinLayerTest : public ActivadoresTest {
 public:
  static constexpr int kZombies = 9;
  void SetUp() override {
    ActivadoresTest::SetUp();
    // The layer needs a name because the component's log line quotes it: the first test below
    // expects 'Zombies' in the text and not the number 9.
    world().layers().set(kZombies, "Zombies");
  }
  DesactivarSinLayer& make(GameObject& target) {
    auto& d = obj("Detector").addComponent<DesactivarSinLayer>();
    d.objetoADesactivar = target.handle();
    d.targetLayer = LayerMask::of(kZombies);
    return d;
  }
};

TEST_F(DesactivarSinLayerTest, SwitchesOffAfterTheLayerStayedEmptyForTheTolerance) {
  // The barrier itself is on the watched layer: it does not count.
  GameObject& barrera = obj("Barrera", true, kZombies);
  GameObject& zombie = obj("Zombie", true, kZombies);
  auto& d = make(barrera);
  seconds(3);
  EXPECT_TRUE(barrera.activeSelf());
  EXPECT_EQ(d.layerIndexObjetivo, kZombies);
  world().destroy(zombie);  // checks come at about 3.2, 4.2 and 5.2 s
  // The clock goes from 3.0 s to 5.1 s, which takes in the checks at 3.2 s and 4.2 s. The 0.2 s
  // added afterwards reach 5.3 s and with it the third empty check, the one that switches the
  // barrier off.
  seconds(2.1);
  EXPECT_TRUE(barrera.activeSelf()) << "two empty checks are not enough";
  EXPECT_EQ(d.consecutiveFails, 2);
  seconds(0.2);
  EXPECT_FALSE(barrera.activeSelf());
  EXPECT_TRUE(d.yaDesactivado);
  EXPECT_FALSE(d.enabled());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info,
                                        "Ausencia del Layer 'Zombies' confirmada 3 veces. Desactivando: Barrera."),
            1);
}

TEST_F(DesactivarSinLayerTest, AnObjectReturningToTheLayerResetsTheCount) {
  GameObject& barrera = obj("Barrera");
  // The zombie exists from the start but is inactive, and an inactive object does not count as
  // being on the layer.
  GameObject& zombie = obj("Zombie", false, kZombies);
  auto& d = make(barrera);
  // This rounds to 25 frames, or 2.5 s, so the later steps end at 3.5, 5.5 and 6.5 s. The check at
  // 3.2 s sees the zombie and resets the count; those at 4.2 and 5.2 s bring it back to 2, and the
  // one at 6.2 s makes 3.
  seconds(2.55);  // two empty checks (at about 1.2 s and 2.2 s)
  EXPECT_EQ(d.consecutiveFails, 2);
  zombie.setActive(true);
  seconds(1);
  EXPECT_EQ(d.consecutiveFails, 0);
  zombie.setActive(false);
  seconds(2);
  EXPECT_TRUE(barrera.activeSelf());
  seconds(1);
  EXPECT_FALSE(barrera.activeSelf());
}

TEST_F(DesactivarSinLayerTest, StopsForGoodWhenSomeoneElseSwitchesTheObjectOff) {
  GameObject& barrera = obj("Barrera");
  auto& d = make(barrera);
  seconds(1.5);
  // One empty check has passed by now, at about 1.2 s. With no zombie in this test, the six
  // seconds after the barrier returns would be ample for three empty checks, so it stays on just
  // because the detector has given up.
  barrera.setActive(false);
  seconds(2);
  barrera.setActive(true);
  seconds(6);
  EXPECT_TRUE(barrera.activeSelf());
  EXPECT_FALSE(d.yaDesactivado);
  EXPECT_FALSE(world().log().hasCaptured("Ausencia del Layer"));
}

TEST_F(DesactivarSinLayerTest, ConfigurationErrorsSwitchTheComponentOff) {
  struct Case {
    const char* name;
    bool withObject;
    LayerMask mask;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no object", false, LayerMask::of(kZombies), "ERROR: Asigna el Objeto a Desactivar en el Inspector."},
      {"empty layer mask", true, LayerMask{}, "ERROR: La máscara de capa 'targetLayer' de 'Detector' no es válida o está vacía."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world().log().clearCapture();
    GameObject& barrera = obj("Barrera");
    auto& d = obj("Detector").addComponent<DesactivarSinLayer>();
    if (c.withObject) d.objetoADesactivar = barrera.handle();
    d.targetLayer = c.mask;
    // Five seconds would be enough for three empty checks, so a detector that logged the error but
    // kept running would switch the barrier off.
    seconds(5);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.error), 1);
    EXPECT_FALSE(d.enabled());
    EXPECT_TRUE(barrera.activeSelf());
  }
}

// Reactivar and TabToggleObjects --------------------------------------------------

TEST_F(ActivadoresTest, ReactivarEnablesItsComponentAgainNextFrame) {
  GameObject& heroe = obj("Heroe");
  auto& vigilado = heroe.addComponent<WatchAndToggleSimple>();
  vigilado.target = heroe.handle();  // keeps watching an active object: stays enabled by itself
  // The handle is made for the base type Component, since Reactivar can enable any kind of
  // component.
  obj("R").addComponent<Reactivar>().componente = handleOf<Component>(&vigilado);
  frames(1);
  vigilado.setEnabled(false);
  frames(1);
  EXPECT_TRUE(vigilado.enabled());
  // Just the component is destroyed; the hero stays, and Reactivar is left with a handle to
  // something that no longer exists.
  world().destroy(vigilado);
  frames(3);  // a destroyed component is just ignored
}

TEST_F(ActivadoresTest, TabSwitchesBetweenTheOriginalAndTheAlternative) {
  GameObject& original = obj("Original");
  GameObject& alternativo = obj("Alternativo", false);
  auto& t = obj("Tab").addComponent<TabToggleObjects>();
  t.objetoOriginal = original.handle();
  t.objetoAlternativo = alternativo.handle();
  frames(2);
  EXPECT_TRUE(original.activeSelf());
  // Each pair holds the expected active state of the original and the alternative after one more
  // press. The third press shows that the switch keeps alternating and leaves the alternative on
  // for the step below.
  const std::vector<std::pair<bool, bool>> expected = {{false, true}, {true, false}, {false, true}};
  for (const auto& [orig, alt] : expected) {
    pressKey("Tab");
    EXPECT_EQ(original.activeSelf(), orig);
    EXPECT_EQ(alternativo.activeSelf(), alt);
    EXPECT_EQ(t.alternativoActivo, alt);
  }
  // The alternative is on at this point. The next press goes back to the original, but with the
  // handle empty nothing switches the alternative off, so both end up active.
  t.objetoAlternativo = {};
  pressKey("Tab");  // only the original is set now
  EXPECT_TRUE(original.activeSelf());
  EXPECT_TRUE(alternativo.activeSelf());
}

}  // namespace
}  // namespace savia::test
