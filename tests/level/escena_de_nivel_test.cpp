// The level-scripting components as a level file sets them up.
#include <gtest/gtest.h>

#include <fstream>

#include "level/desactivar_sin_layer.h"
#include "level/interaction_trigger.h"
#include "level/reactivar.h"
#include "level/toggle_objects.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class EscenaDeNivelTest : public WorldTest {};

// One scene holds the level components with their fields set, so a field name, reference or layer
// name the loader rejects shows up here. Afterwards a few loaded values are compared, and one
// component, the barrier's, is run through its whole behaviour to show that loaded data also works
// in play.
TEST_F(EscenaDeNivelTest, EveryComponentLoadsFromLevelData) {
  // The layers need their names before the load, because the file refers to them by name and the
  // checks below compare the resulting masks with these numbers.
  world().layers().set(8, "Jugador");
  world().layers().set(9, "Zombies");
  world().layers().set(20, "Arboles");
  const auto file = tempDir() / "nivel.json";
  // References go by id, not by name, and an object may refer to itself, as the barrier does.
  // Layer masks appear both as a single name and as a list of names. The long waits of 30 and 60
  // seconds lie far beyond the 1.8 seconds simulated below, so those timers do not interfere.
  std::ofstream(file) << R"({
    "objects": [
      {"id": "zombie", "name": "Zombie", "layer": "Zombies", "components": [{"type": "SphereCollider"}]},
      {"id": "barrera", "name": "Barrera", "components": [
        {"type": "DesactivarSinLayer", "fields": {"objetoADesactivar": {"ref": "barrera"}, "targetLayer": "Zombies",
                                                   "intervaloDeteccion": 0.5, "toleranciaChequeos": 2}}]},
      {"id": "texto", "name": "Cuenta", "components": [{"type": "UiText"}]},
      {"id": "puerta", "name": "Puerta", "active": false},
      {"id": "arbol", "name": "Arbol", "layer": "Arboles"},
      {"name": "Niveles", "components": [
        {"type": "InteractionTrigger", "fields": {"detectionRadius": 2, "targetLayer": ["Jugador"],
           "secondaryLayer": "Zombies", "interactionTime": 4, "objectsToActivate": [{"ref": "puerta"}, null],
           "countdownText": {"ref": "texto"}}},
        {"type": "ActivadorConRetraso", "fields": {"objetoAActivar": {"ref": "puerta"}, "tiempoDeEspera": 30}},
        {"type": "ActivateWhenOtherGone", "fields": {"targetToWatch": {"ref": "zombie"}, "objectToActivate": {"ref": "puerta"}}},
        {"type": "AnimDoneActivator", "fields": {"nombreAnimacion": "Fin", "objetosParaActivar": [{"ref": "puerta"}]}},
        {"type": "WatchAndToggleSimple", "fields": {"target": {"ref": "zombie"}, "activar": [], "desactivar": [{"ref": "arbol"}]}},
        {"type": "DetectorDeObjetivos", "fields": {"capaObjetivo": "Zombies", "radioDeteccion": 4, "colorGizmo": "#ff8800"}},
        {"type": "DestroyAndDeactivateOnCollision", "fields": {"targetLayer": "Zombies", "objectsToDeactivate": [{"ref": "arbol"}]}},
        {"type": "NearestTargetDetector", "fields": {"posiblesObjetivos": [{"ref": "zombie"}, {"ref": "arbol"}]}},
        {"type": "TabToggleObjects", "fields": {"objetoOriginal": {"ref": "arbol"}, "objetoAlternativo": {"ref": "puerta"}}},
        {"type": "Reactivar", "fields": {"componente": {"ref": "texto"}}},
        {"type": "AutoDestroyManager", "fields": {"objetoAEliminar": {"ref": "arbol"}, "tiempoParaDestruir": 60}},
        {"type": "BloquearRotacionZ", "fields": {"rotacionZFija": 5}}
      ]},
      {"name": "Cinematica", "active": false, "components": [
        {"type": "ToggleObjects", "fields": {"objetosADesactivar": [{"ref": "puerta"}], "layerADesactivar": ["Arboles"]}},
        {"type": "SwapObj", "fields": {"objsDesactivar": [{"ref": "arbol"}], "objsActivar": []}},
        {"type": "AutoDestroyOnClone", "fields": {"tiempoParaDestruir": 2}}
      ]}
    ]
  })";
  // The result is kept rather than asserted at once, so that every error line in the log is
  // reported first; an immediate assertion would end the test without saying what went wrong.
  const bool loaded = world().service<SceneService>().loadSceneNow(file.string());
  for (const auto& line : world().log().captured()) if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
  ASSERT_TRUE(loaded);
  GameObject* niveles = world().find("Niveles");
  ASSERT_NE(niveles, nullptr);
  auto* trigger = niveles->getComponent<InteractionTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->targetLayer, LayerMask::of(8));
  // The file names just the object; the loader picks the component on it that fits the type of the
  // field. The Reactivar check below relies on the same rule.
  EXPECT_EQ(trigger->countdownText.get(), world().find("Cuenta")->getComponent<UiText>());
  // The null in the file is kept as an empty slot, so the list has two entries and not one.
  EXPECT_EQ(trigger->objectsToActivate.size(), 2u);
  EXPECT_EQ(niveles->getComponent<Reactivar>()->componente.get(), world().find("Cuenta")->getComponent<UiText>());

  // This object is inactive in the file, and the second argument makes the search include inactive
  // objects.
  GameObject* cinematica = world().find("Cinematica", true);
  ASSERT_NE(cinematica, nullptr);
  EXPECT_EQ(cinematica->getComponent<ToggleObjects>()->layerADesactivar, LayerMask::of(20));

  // The barrier goes once the zombie layer has been empty for two checks.
  auto* barrera = world().find("Barrera");
  EXPECT_EQ(barrera->getComponent<DesactivarSinLayer>()->targetLayer, LayerMask::of(9));
  frames(10, 0.1f);
  // The zombie goes during the frame that ends at 1.1 s. The check at 1.2 s is then the first to
  // find the layer empty, and one is not enough with a tolerance of 2, so the barrier still stands
  // at 1.3 s. The check at 1.7 s is the second and switches it off before 1.8 s.
  world().destroy(*world().find("Zombie"));  // checks every 0.5 s from 0.7 s on
  frames(3, 0.1f);
  EXPECT_TRUE(barrera->activeSelf());
  frames(5, 0.1f);
  EXPECT_FALSE(barrera->activeSelf());
  EXPECT_TRUE(world().log().hasCaptured("Ausencia del Layer 'Zombies' confirmada 2 veces. Desactivando: Barrera."));
}

}  // namespace
}  // namespace savia::test
