/*
 * Drives a CanvasManager through button clicks and direct calls, and checks what it leaves in the
 * world: the active page, the time scale, the cursor, the stored zone and the active scene. The
 * fixture writes the scenes a load may ask for, builds the menu under one root object and runs a
 * frame, so its tests start from a closed menu. What a click changes in the menu is checked at
 * once, while scene loads and destroyed objects are checked only after stepping frames. The last
 * tests build their own menus, in two separate worlds and from a scene's JSON.
 */
#include "flow/canvas_manager.h"

#include <gtest/gtest.h>

#include "flow_fixture.h"

namespace savia::test {
namespace {

// A menu whose canvas, pages and buttons are its own children, as a level
// builds it so that they survive with it.
class CanvasManagerTest : public FlowTest {
 public:
  // The scenes are written and the references assigned before the closing frame, so that the menu
  // runs that frame fully wired.
  void SetUp() override {
    FlowTest::SetUp();
    escena("EscenaSeleccionJugador");
    escena("Batalla");
    raiz = &world().createObject("MenuZonas");
    menu = &raiz->addComponent<CanvasManager>();
    canvas = &world().createObject("Canvas", &raiz->transform());
    pagina1 = &world().createObject("Pagina1", &canvas->transform());
    pagina2 = &world().createObject("Pagina2", &canvas->transform());
    menu->canvasPrincipal = canvas->handle();
    menu->panelNivel1 = pagina1->handle();
    menu->panelNivel2 = pagina2->handle();
    menu->botonAbrirMenuPrincipal = boton("Abrir", raiz);
    menu->botonActivaNivel2 = boton("Siguiente", pagina1);
    menu->botonVolverNivel1 = boton("Volver", pagina2);
    menu->botonCerrarCanvas = boton("Cerrar", canvas);
    // One zone button sits on each page, so a test can click Zona4 both while its page is hidden
    // and after it is shown.
    menu->botonEscena1 = boton("Zona1", pagina1);
    menu->botonEscena4 = boton("Zona4", pagina2);
    frames(1);
  }
  // Each button gets its own object under the given parent, so hiding that parent also makes the
  // button refuse clicks.
  Handle<UiButton> boton(const std::string& nombre, GameObject* padre) {
    return handleOf(&world().createObject(nombre, &padre->transform()).addComponent<UiButton>());
  }
  bool abierto() const { return canvas->activeSelf(); }
  const Cursor& cursor() { return world().service<UiService>().cursor(); }

  // Plain pointers into the world: once raiz is destroyed, or the menu has ended itself, they must
  // not be dereferenced.
  GameObject* raiz = nullptr;
  CanvasManager* menu = nullptr;
  GameObject* canvas = nullptr;
  GameObject* pagina1 = nullptr;
  GameObject* pagina2 = nullptr;
};

TEST_F(CanvasManagerTest, OpensOnTheFirstPageStoppingTimeAndClosesResumingIt) {
  EXPECT_FALSE(abierto()) << "hidden before the first frame";
  EXPECT_EQ(CanvasManager::Instance(world()), menu);
  ASSERT_TRUE(menu->botonAbrirMenuPrincipal->click());
  EXPECT_TRUE(abierto());
  EXPECT_TRUE(pagina1->activeSelf());
  EXPECT_FALSE(pagina2->activeSelf());
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_EQ(cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(cursor().visible);

  ASSERT_TRUE(menu->botonActivaNivel2->click());
  EXPECT_FALSE(pagina1->activeSelf());
  EXPECT_TRUE(pagina2->activeSelf());
  ASSERT_TRUE(menu->botonVolverNivel1->click());
  EXPECT_TRUE(pagina1->activeSelf());
  EXPECT_FALSE(pagina2->activeSelf());
  // Leaves the second page showing before the menu closes. Without this, the later check that
  // reopening shows the first page would prove nothing.
  menu->MostrarNivel2();

  EventSystem& sistema = world().createObject("EventSystem").addComponent<EventSystem>();
  sistema.setSelected(&menu->botonCerrarCanvas->gameObject());
  ASSERT_TRUE(menu->botonCerrarCanvas->click());
  EXPECT_FALSE(abierto());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(cursor().visible);
  EXPECT_EQ(sistema.selected(), nullptr) << "closing clears the UI selection";

  menu->ToggleCanvas();
  EXPECT_TRUE(abierto());
  EXPECT_TRUE(pagina1->activeSelf()) << "opening always shows the first page";
  menu->ToggleCanvas();
  EXPECT_FALSE(abierto());
}

TEST_F(CanvasManagerTest, ClosingAfterATimeScaleSetElsewhereLeavesTimeRunning) {
  // Two different scales, 0.25 before opening and 0.5 while open, show that closing restores
  // neither: it sets 1.
  world().setTimeScale(0.25f);
  menu->AbrirDesdeBoton();
  world().setTimeScale(0.5f);
  menu->CerrarCanvas();
  EXPECT_EQ(world().timeScale(), 1);
}

TEST_F(CanvasManagerTest, AZoneButtonStoresTheZoneClosesAndLoadsTheSelection) {
  menu->AbrirDesdeBoton();
  EXPECT_FALSE(menu->botonEscena4->click()) << "zone 4 lies on the hidden second page";
  ASSERT_TRUE(menu->botonActivaNivel2->click());
  ASSERT_TRUE(menu->botonEscena4->click());
  // No frame has run since the click, so the zone, the closed canvas, the time scale and the
  // cursor are all settled within it. Only the scene change waits for the next frame.
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 4);
  EXPECT_FALSE(abierto());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(cursor().lockState, CursorLockMode::Locked);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Señal 4 guardada. Cargando Selección."), 1);
  frames(1);
  EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador");
  EXPECT_EQ(CanvasManager::Instance(world()), menu) << "it survives the load";
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 4) << "the selection reads it after the load";
  frames(2);
  EXPECT_EQ(CanvasManager::Instance(world()), nullptr) << "it ends itself one frame after the selection loaded";
  EXPECT_EQ(world().find("MenuZonas", true), nullptr);
}

TEST_F(CanvasManagerTest, OtherScenesKeepTheMenuAlive) {
  // The three frames match the one plus two after which the menu is gone in the selection test, so
  // surviving them here depends on which scene was loaded.
  ASSERT_TRUE(world().service<SceneService>().loadScene("Batalla"));
  frames(3);
  EXPECT_EQ(escenaActiva(), "Batalla");
  EXPECT_EQ(CanvasManager::Instance(world()), menu);
  EXPECT_FALSE(abierto());
}

TEST_F(CanvasManagerTest, ARefusedSelectionSceneLeavesTheOpenMenuAsItWas) {
  // No scene file of this name is written, so the load is refused. The zone staying at 0 shows
  // that a refused request stores nothing.
  menu->nombreEscenaSeleccionJugador = "NoExiste";
  menu->AbrirDesdeBoton();
  menu->EnviarSeñalYIrASeleccion(2);
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 0);
  EXPECT_TRUE(abierto());
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_EQ(cursor().lockState, CursorLockMode::None);
  EXPECT_FALSE(world().log().hasCaptured("Cargando Selección"));
  // Gives a wrongly scheduled self-destruction time to show before the menu is checked again.
  frames(2);
  EXPECT_EQ(CanvasManager::Instance(world()), menu);
}

TEST_F(CanvasManagerTest, ALaterMenuDestroysItselfWhileTheFirstLives) {
  escena("ConOtroMenu", R"({"objects": [{"name": "OtroMenu", "components": [{"type": "CanvasManager"}]}]})");
  ASSERT_TRUE(world().service<SceneService>().loadScene("ConOtroMenu"));
  frames(2);
  EXPECT_EQ(escenaActiva(), "ConOtroMenu");
  EXPECT_EQ(CanvasManager::Instance(world()), menu);
  EXPECT_EQ(world().find("OtroMenu", true), nullptr);
  // Counting the components also catches a second menu left on an object with another name, which
  // the search for OtroMenu would miss.
  EXPECT_EQ(world().findObjectsOfType<CanvasManager>(true).size(), 1u);
}

TEST_F(CanvasManagerTest, WithoutACanvasOnlyTheZoneButtonsWork) {
  GameObject& solo = world().createObject("SinCanvas");
  // The fixture's menu has to be gone before the new one is added, because a later menu destroys
  // itself while the first lives.
  world().destroy(*raiz);
  frames(1);
  CanvasManager& sinCanvas = solo.addComponent<CanvasManager>();
  frames(1);
  ASSERT_EQ(CanvasManager::Instance(world()), &sinCanvas);
  // 0.5 works as a marker: opening would turn it into 0 and closing into 1, so an unchanged value
  // shows that neither took effect.
  world().setTimeScale(0.5f);
  sinCanvas.AbrirDesdeBoton();
  sinCanvas.ToggleCanvas();
  EXPECT_EQ(world().timeScale(), 0.5f);
  sinCanvas.CerrarCanvas();
  EXPECT_EQ(world().timeScale(), 0.5f);
  EXPECT_EQ(cursor().lockState, CursorLockMode::None);
  sinCanvas.EnviarSeñalYIrASeleccion(6);
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 6);
  frames(1);
  EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador");
}

// Two worlds in one process keep their own menu and zone.
TEST(CanvasManagerRun, EachWorldHasItsOwnMenuAndZone) {
  WorldOptions o;
  o.seed = 1;
  // The process id in the folder name keeps test processes running at the same time from sharing
  // preferences.
  o.prefsDir = std::filesystem::temp_directory_path() / ("savia-canvas-run-" + std::to_string(::getpid()));
  World a(o), b(o);
  a.log().setConsole(false);
  b.log().setConsole(false);
  CanvasManager& enA = a.createObject("Menu").addComponent<CanvasManager>();
  CanvasManager& enB = b.createObject("Menu").addComponent<CanvasManager>();
  // The accessor returns a reference, so this writes the zone of world a directly; b still reading
  // 0 shows that the value is held per world.
  CanvasManager::indiceZonaPulsada(a) = 3;
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(b), 0);
  EXPECT_EQ(CanvasManager::Instance(a), &enA);
  EXPECT_EQ(CanvasManager::Instance(b), &enB);
}

}  // namespace
}  // namespace savia::test

namespace savia::test {
namespace {

// A level wires a zone through the declared operation, as a button's click.
TEST_F(FlowTest, ALevelButtonSendsTheZoneThroughTheDeclaredOperation) {
  escena("EscenaSeleccionJugador");
  // The button's target refers to the first object by its id, not its name, and the argument 5 is
  // the zone handed to the operation.
  escena("Menu", R"({"objects": [
    {"id": "menu", "name": "MenuZonas", "components": [{"type": "CanvasManager"}]},
    {"name": "Zona5", "components": [{"type": "UiButton", "fields": {"onClick": [
      {"target": {"ref": "menu"}, "operation": "EnviarSeñalYIrASeleccion", "argument": 5}]}}]}
  ]})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Menu"));
  frames(1);
  GameObject* zona = world().find("Zona5");
  ASSERT_NE(zona, nullptr);
  ASSERT_TRUE(zona->getComponent<UiButton>()->click());
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 5);
  frames(1);
  EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador");
}

}  // namespace
}  // namespace savia::test
