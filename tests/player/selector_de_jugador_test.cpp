/*
 * Drives the hero selection from the zone menu's hand-over to the hero's appearance in battle, one
 * frame at a time. Most tests store a zone, enter the selection scene, click its buttons by name
 * and then step frames, checking the log, the cursor and the objects in the world. The selector
 * outlives the load of the battle scene, spawns the hero there and then destroys itself. The index
 * and template of the chosen hero belong to the world, not to the selector, so they carry over
 * between visits. Scene and template files must be rewritten before the call that loads them.
 */
#include "player/selector_de_jugador.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "seleccion_fixture.h"

namespace savia::test {
namespace {

using glm::vec3;

// Switches its object off as it wakes and again in its first frame, as a hero
// whose set-up hides it would.
class PruebaSeApaga : public Component {
  SAVIA_COMPONENT(PruebaSeApaga)
 public:
  // Runs while the hero is being created. The test using it expects the object to be on again
  // afterwards without a warning, so this call alone must not count as a forced reactivation.
  void awake() override { gameObject().setActive(false); }
  void start() override { gameObject().setActive(false); }
};
// The SeApaga template names this component as text in its JSON, so it has to be registered under
// that name to be created from the file.
SAVIA_REGISTER(PruebaSeApaga)

TEST_F(SeleccionTest, TheZoneIsReadOnceAndTheHeroAppearsOneFrameAfterTheBattleEnters) {
  entrarEnSeleccion(3);
  ASSERT_NE(selector(), nullptr);
  EXPECT_EQ(lineas(LogLevel::Info, "SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 3"), 1);
  // Zone numbers count from 1: zone 3 means the third entry of escenasFinales, "Zona3", which is
  // the scene loaded further down.
  EXPECT_EQ(selector()->escenaIndexFinal, 3);
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 0) << "read once, then reset";
  EXPECT_TRUE(cursorLibre());
  // First visit: the first option is preselected.
  EXPECT_TRUE(objeto("VistaA")->activeSelf());
  // The scene file starts with VistaA off and VistaB on, the opposite of what is expected here, so
  // both states prove that the preselection was applied.
  EXPECT_FALSE(objeto("VistaB")->activeSelf());
  EXPECT_EQ(SelectorDeJugador::prefabJugadorElegido(world()).path, "templates/HeroeA.json");

  ASSERT_TRUE(pulsar("BotonB"));
  EXPECT_FALSE(objeto("VistaA")->activeSelf());
  EXPECT_TRUE(objeto("VistaB")->activeSelf());
  EXPECT_EQ(SelectorDeJugador::jugadorSeleccionadoIndex(world()), 1);

  ASSERT_TRUE(pulsar("Empezar"));
  EXPECT_EQ(cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(cursor().visible);
  EXPECT_EQ(lineas(LogLevel::Info, "Cargando escena de juego final: Zona3"), 1);
  frames(1);  // the battle enters at the end of this frame
  ASSERT_EQ(escenaActiva(), "Zona3");
  ASSERT_NE(selector(), nullptr) << "it survives the load";
  EXPECT_EQ(objeto("HeroeB(Clone)"), nullptr) << "not in the frame the battle entered";

  frames(1);
  GameObject* heroe = objeto("HeroeB(Clone)");
  ASSERT_NE(heroe, nullptr) << "one frame after the battle entered";
  EXPECT_TRUE(heroe->activeInHierarchy());
  const Transform& punto = objeto("Aparicion")->transform();
  // The expected position is the one batalla writes into the scene file; the heading is compared
  // with the spawn point itself, which is turned 90 degrees so that an unturned hero would fail.
  EXPECT_LT(glm::distance(heroe->transform().position(), kPosAparicion), 1e-4f);
  EXPECT_LT(glm::distance(heroe->transform().forward(), punto.forward()), 1e-4f);
  EXPECT_NE(selector(), nullptr);
  // Inactive objects are counted too, so a hidden second hero would also fail.
  EXPECT_EQ(world().findAll("HeroeB(Clone)", true).size(), 1u);

  frames(1);
  EXPECT_EQ(selector(), nullptr) << "gone one frame after the spawn";
  EXPECT_EQ(objeto("Selector"), nullptr);
  EXPECT_EQ(lineas(LogLevel::Info, "Jugador 'HeroeB' instanciado y activo en la escena. Destruyendo Selector."), 1);
  EXPECT_EQ(lineas(LogLevel::Warning, "Forzado a activo"), 0);
  EXPECT_EQ(lineas(LogLevel::Error, ""), 0);
  EXPECT_EQ(SelectorDeJugador::jugadorSeleccionadoIndex(world()), 1) << "the choice stays for the run";
  EXPECT_EQ(SelectorDeJugador::prefabJugadorElegido(world()).path, "templates/HeroeB.json");

  // A second visit preselects the last pick.
  entrarEnSeleccion(1);
  // The first visit logged the same text ending in 3, so this fragment matches the second visit
  // only.
  EXPECT_EQ(lineas(LogLevel::Info, "Índice de Zona Recopilado: 1"), 1);
  EXPECT_FALSE(objeto("VistaA")->activeSelf());
  EXPECT_TRUE(objeto("VistaB")->activeSelf());
}

// One faulty set-up and the error it must give. The two lists are raw JSON pasted into the scene
// file, and the error is matched as a fragment, so a row may hold just the start of the message.
struct ErrorAlEmpezar {
  const char* caso;
  int zona;
  const char* escenas;
  const char* plantillas;
  const char* error;
};

TEST_F(SeleccionTest, EmpezarJugarChecksInOrderAndLoadsNothingOnAnError) {
  // The checks run in this order: template, zone 0, range, empty name. The second row breaks both
  // of the first two rules, which fixes their order. Zone 6 needs list position 5, but five
  // entries end at position 4; zone 2 reads position 1, which is the empty name.
  const std::vector<ErrorAlEmpezar> casos = {
      {"no hero template", 1, R"(["Zona1"])", "[null, null]", "ERROR: Selecciona un personaje primero."},
      {"no template beats zone 0", 0, R"(["Zona1"])", "[]", "ERROR: Selecciona un personaje primero."},
      {"zone 0", 0, R"(["Zona1"])", R"(["templates/HeroeA.json"])",
       "ERROR: El índice de zona es 0. Debes cargar la escena de selección desde el menú principal."},
      {"zone 6 with five entries", 6, R"(["Zona1", "Zona2", "Zona3", "Zona4", "Zona5"])", R"(["templates/HeroeA.json"])",
       "ERROR: El índice 6 está fuera del rango de la lista 'Escenas Finales'. Asegúrate de que la lista en el Inspector "
       "tenga 6 elementos."},
      {"a negative zone", -1, R"(["Zona1"])", R"(["templates/HeroeA.json"])",
       "ERROR: El índice -1 está fuera del rango de la lista 'Escenas Finales'."},
      {"an empty entry", 2, R"(["Zona1", ""])", R"(["templates/HeroeA.json"])",
       "ERROR: La escena final para el índice 2 está vacía. Asigna el nombre en el Inspector."},
  };
  for (const ErrorAlEmpezar& c : casos) {
    SCOPED_TRACE(c.caso);
    // The chosen template outlives its selector. Without this reset, a row with no templates could
    // pass the first check using a hero left over from an earlier row.
    SelectorDeJugador::prefabJugadorElegido(world()) = {};
    seleccion(c.escenas, c.plantillas);
    entrarEnSeleccion(c.zona);
    ASSERT_NE(selector(), nullptr);
    // Entering the scene logs lines of its own; clearing here makes the counts below cover the
    // click alone.
    world().log().clearCapture();
    ASSERT_TRUE(pulsar("Empezar"));
    EXPECT_EQ(lineas(LogLevel::Error, c.error), 1);
    EXPECT_EQ(lineas(LogLevel::Error, "ERROR:"), 1) << "one check fails, the later ones are not reached";
    EXPECT_FALSE(world().log().hasCaptured("Cargando escena de juego final"));
    EXPECT_TRUE(cursorLibre());
    // A scene enters at the end of the frame in which it was asked for, so a wrongly requested
    // load would show up within these frames.
    frames(2);
    EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador") << "nothing loaded";
    world().destroy(selector()->gameObject());  // the next case's selector is the only one
    frames(1);
  }
}

TEST_F(SeleccionTest, ABadIndexLogsAndKeepsThePreviousPick) {
  entrarEnSeleccion(1);
  SelectorDeJugador* s = selector();
  ASSERT_NE(s, nullptr);
  // A third option without a template of its own.
  JugadorOpcion tercera;
  tercera.nombre = "C";
  // Now there are three options but still two templates. Index 2 is therefore a valid option
  // without a template, while -1 and 7 lie outside both lists; all three must be refused alike.
  s->opcionesJugador.push_back(tercera);
  // Picks the second hero first, so that a refusal which fell back to the preselected index 0
  // would be noticed.
  s->SeleccionarJugador(1);
  for (int malo : {2, -1, 7}) {
    world().log().clearCapture();
    s->SeleccionarJugador(malo);
    EXPECT_EQ(lineas(LogLevel::Error, fmt::format("Índice de jugador fuera de rango: {}.", malo)), 1) << malo;
    EXPECT_EQ(SelectorDeJugador::jugadorSeleccionadoIndex(world()), 1);
    EXPECT_EQ(SelectorDeJugador::prefabJugadorElegido(world()).path, "templates/HeroeB.json");
    EXPECT_TRUE(objeto("VistaB")->activeSelf());
    EXPECT_FALSE(objeto("VistaA")->activeSelf());
  }
}

TEST_F(SeleccionTest, WithoutASpawnPointTheErrorIsLoggedAndTheSelectorEnds) {
  // Replaces the Zona1 file from SetUp. The spawn point exists by name but is switched off.
  escena("Zona1", R"({"objects": [{"name": "Suelo"}, {"name": "Aparicion", "active": false}]})");
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("Empezar"));
  // Covers the battle entering, the spawn attempt one frame later and the end of the selector.
  frames(3);
  EXPECT_EQ(escenaActiva(), "Zona1");
  EXPECT_EQ(lineas(LogLevel::Error, "Error al instanciar jugador: punto de aparición o prefab no encontrado."), 1)
      << "an inactive spawn point is no spawn point";
  EXPECT_EQ(objeto("HeroeA(Clone)"), nullptr);
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(objeto("Selector"), nullptr);
  EXPECT_FALSE(world().log().hasCaptured("instanciado y activo"));
}

TEST_F(SeleccionTest, AHeroThatSwitchesItselfOffIsSwitchedBackOnWithAWarning) {
  plantilla("SeApaga", R"({"name": "SeApaga", "components": [{"type": "PruebaSeApaga"}]})");
  seleccion(R"(["Zona1"])", R"(["templates/SeApaga.json", "templates/HeroeB.json"])");
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("Empezar"));
  frames(2);  // battle enters; one frame later the hero is made (and hides itself as it wakes)
  GameObject* heroe = objeto("SeApaga(Clone)");
  ASSERT_NE(heroe, nullptr);
  EXPECT_TRUE(heroe->activeSelf()) << "switched on at creation";
  EXPECT_EQ(lineas(LogLevel::Warning, "Forzado a activo"), 0);
  frames(1);  // its first frame hides it again; the routine brings it back
  EXPECT_TRUE(heroe->activeSelf());
  EXPECT_EQ(lineas(LogLevel::Warning,
                   "El jugador fue desactivado inmediatamente después de la instanciación. Forzado a activo."),
            1);
  // The name in the message is the template's, without the "(Clone)" ending of the object in the
  // scene.
  EXPECT_EQ(lineas(LogLevel::Info, "Jugador 'SeApaga' instanciado y activo en la escena. Destruyendo Selector."), 1);
}

TEST_F(SeleccionTest, AnotherSceneKeepsTheSelectorAndALaterSelectorDestroysItself) {
  entrarEnSeleccion(1);
  SelectorDeJugador* primero = selector();
  ASSERT_NE(primero, nullptr);
  // Loads a scene directly, without the start button. Its name differs from zone 1's "Zona1", so
  // the surviving selector has to ignore it.
  ASSERT_TRUE(world().service<SceneService>().loadScene("Otra"));
  // One frame more than a complete run from battle entry to the selector's end takes, so a spawn
  // started by mistake would have finished.
  frames(4);
  EXPECT_EQ(selector(), primero) << "only the zone's battle scene starts the spawn";
  EXPECT_EQ(objeto("HeroeA(Clone)"), nullptr);

  world().log().clearCapture();
  entrarEnSeleccion(3);
  EXPECT_EQ(selector(), primero);
  EXPECT_EQ(world().findObjectsOfType<SelectorDeJugador>(true).size(), 1u) << "the later one destroyed itself";
  EXPECT_FALSE(world().log().hasCaptured("Iniciado")) << "it never started";
  EXPECT_EQ(CanvasManager::indiceZonaPulsada(world()), 3) << "nobody took the zone over";
  // A true result says only that the button took the click. The index remains 0, the first visit's
  // preselection, because no selector listens to this scene's buttons.
  ASSERT_TRUE(pulsar("BotonB"));
  EXPECT_EQ(SelectorDeJugador::jugadorSeleccionadoIndex(world()), 0) << "its buttons were never wired";
}

TEST_F(SeleccionTest, AMalformedBattleFileKeepsTheSelectionUsableWithAFreeCursor) {
  // The comma before the closing brace makes the file invalid JSON, so the load fails while
  // parsing although the file exists.
  escena("Zona1", R"({"objects": [{"name": "Roto",}]})");
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("Empezar"));
  // This line is written before the load is tried, so it appears even though the load fails.
  EXPECT_EQ(lineas(LogLevel::Info, "Cargando escena de juego final: Zona1"), 1);
  EXPECT_EQ(lineas(LogLevel::Error, "Zona1.json"), 1) << "the error names the file";
  EXPECT_EQ(lineas(LogLevel::Error, "No se pudo cargar la escena \"Zona1\""), 1);
  // The start button locks and hides the cursor; a failed load has to undo that, or the player
  // could no longer use the selection.
  EXPECT_TRUE(cursorLibre()) << "the cursor is given back";
  frames(3);
  EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador");
  ASSERT_NE(selector(), nullptr);
  ASSERT_TRUE(pulsar("BotonB")) << "the selection still works";
  EXPECT_EQ(SelectorDeJugador::jugadorSeleccionadoIndex(world()), 1);
}

TEST_F(SeleccionTest, BackToTheMenuEndsTheSelectorAndTheMenuFreesTheCursor) {
  entrarEnSeleccion(1);
  // Stands for a paused game. The click itself must set the scale back to 1, which is why it is
  // checked before any frame runs.
  world().setTimeScale(0);
  ASSERT_TRUE(pulsar("Volver"));
  EXPECT_EQ(world().timeScale(), 1);
  frames(1);
  EXPECT_EQ(escenaActiva(), "MenuPrincipal");
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(objeto("Selector"), nullptr);
}

TEST_F(SeleccionTest, ARefusedMenuKeepsTheSelector) {
  // With its file gone the menu cannot be loaded. The selector may end itself only once the load
  // has been accepted, otherwise the scene would stay with dead buttons.
  std::filesystem::remove(tempDir() / "assets" / "scenes" / "MenuPrincipal.json");
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("Volver"));
  frames(2);
  EXPECT_EQ(escenaActiva(), "EscenaSeleccionJugador");
  EXPECT_NE(selector(), nullptr) << "a refused load leaves the selection scene, so its selector stays";
}

TEST_F(SeleccionTest, ASelectorAliveAtTheMenuFreesTheCursorThere) {
  // Zone 0 (no zone chosen): the selector survives into the menu, which
  // gets a free cursor.
  entrarEnSeleccion(0);
  // The selection scene has already freed the cursor, so it is locked by hand; only then does the
  // check below prove that reaching the menu freed it.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  ASSERT_TRUE(world().service<SceneService>().loadScene("MenuPrincipal"));
  frames(1);
  EXPECT_TRUE(cursorLibre());
  EXPECT_NE(selector(), nullptr);
}

TEST_F(SeleccionTest, ATemplateThatIsAnObjectOfTheSelectionSceneIsWarnedAboutAtLoad) {
  // The second template refers to an object inside the selection scene. The added text starts with
  // a comma because it is pasted straight after the last object of the list.
  seleccion(R"(["Zona1"])", R"(["templates/HeroeA.json", {"ref": "modelo"}])",
            R"(, {"id": "modelo", "name": "ModeloEnEscena", "active": false})");
  entrarEnSeleccion(1);
  EXPECT_EQ(lineas(LogLevel::Warning, "SelectorDeJugador: la plantilla 1 ('ModeloEnEscena') es un objeto de la escena"), 1);
  EXPECT_EQ(lineas(LogLevel::Warning, "la plantilla 0"), 0) << "template files are fine";
  // Option B uses template 1, the one warned about, so the run goes on to the point where that
  // template is needed.
  ASSERT_TRUE(pulsar("BotonB"));
  ASSERT_TRUE(pulsar("Empezar"));
  frames(3);
  EXPECT_EQ(lineas(LogLevel::Error, "Error al instanciar jugador: punto de aparición o prefab no encontrado."), 1)
      << "the warned fault: the template died with its scene";
}

// The same flow in two worlds of one process, step by step side by side:
// each world's run keeps its own choice, so both logs read alike.
TEST(SelectorDeJugadorRun, TwoWorldsInOneProcessGiveTheSameLog) {
  // Makes the fixture usable as a plain object: googletest leaves TestBody abstract, so an empty
  // one is supplied. The framework does not run these two objects, so SetUp and TearDown are
  // called by hand.
  struct Mundo : SeleccionTest {
    void TestBody() override {}
  };
  Mundo a, b;
  a.SetUp();
  b.SetUp();
  const std::vector<std::function<void(Mundo&)>> pasos = {
      [](Mundo& m) { m.entrarEnSeleccion(3); },
      [](Mundo& m) { m.pulsar("Empezar"); },
      [](Mundo& m) { m.frames(3); },
      [](Mundo& m) { m.entrarEnSeleccion(1); },
      [](Mundo& m) { m.pulsar("BotonB"); },
      [](Mundo& m) { m.pulsar("Empezar"); },
      [](Mundo& m) { m.frames(3); },
      [](Mundo& m) { m.entrarEnSeleccion(3); },
  };
  // Both worlds take each step before either takes the next. A choice or zone shared between them
  // would be overwritten by the other world halfway through a run and change its log.
  for (const auto& paso : pasos) {
    paso(a);
    paso(b);
  }
  auto textos = [](Mundo& m) {
    std::vector<std::string> out;
    for (const LogLine& l : m.world().log().captured()) out.push_back(std::string(logLevelTag(l.level)) + l.text);
    return out;
  };
  // The whole log is compared in order, so one extra warning fails as well. The first run keeps
  // the preselected HeroeA; the second clicks BotonB and gets HeroeB.
  const std::vector<std::string> esperado = {
      "[INFO]SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 3",
      "[INFO]Cargando escena de juego final: Zona3",
      "[INFO]Jugador 'HeroeA' instanciado y activo en la escena. Destruyendo Selector.",
      "[INFO]SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 1",
      "[INFO]Cargando escena de juego final: Zona1",
      "[INFO]Jugador 'HeroeB' instanciado y activo en la escena. Destruyendo Selector.",
      "[INFO]SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 3",
  };
  EXPECT_EQ(textos(a), esperado);
  EXPECT_EQ(textos(b), esperado);
  a.TearDown();
  b.TearDown();
}

}  // namespace
}  // namespace savia::test
