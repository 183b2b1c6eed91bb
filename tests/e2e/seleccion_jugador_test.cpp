// The hero selection scene as the player meets it: the zone chosen in the
// menu, a pick, "Jugar", and the battle receiving that option at its
// "Aparicion". The game's own assets, but for small battles in place of the
// six zones, so what arrives is only what the option brought.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "flow/canvas_manager.h"
#include "player/control_heroe.h"
#include "player/selector_de_jugador.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

// Runs the hero selection scene inside a temporary asset folder, clicks its buttons by object name
// and reads the outcome back from the world. One parametrised test repeats for each row of
// kElecciones and follows the pick into Zona3; the plain tests cover the selector's lists, a start
// with no zone and the way back to the menu. A zone index, where a test needs one, is set before
// the selection scene loads, and frames run between a click and the check of its effect.
constexpr const char* kBatalla = R"({
  "objects": [
    {"name": "Sol", "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
    {"name": "Suelo", "layer": "Suelo", "position": [0, -0.5, 0], "scale": [90, 1, 90], "components": [
      {"type": "BoxCollider"}, {"type": "NavWalkable", "fields": {"center": [0, 0.5, 0], "size": [1, 0, 1]}}]},
    {"name": "Aparicion", "position": [-5, 0, 7]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
  ]
})";

// One option under the four names it goes by. Row order matters: row i is compared with entry i of
// both of the selector's lists, so a new option goes at the same position here as there.
struct Eleccion {
  const char* plantilla;
  const char* boton;   // the option's button in the selection scene
  const char* vista;   // its preview
  const char* clon;    // the root the battle receives
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Eleccion. Without it a failing case would print the struct's raw bytes.
void PrintTo(const Eleccion& e, std::ostream* os) { *os << e.boton; }

// In the selection order.
const Eleccion kElecciones[] = {
    {"templates/heroes/VornakYBrote.json", "BotonVornakYBrote", "VistaVornakYBrote", "VornakYBrote(Clone)"},
    {"templates/heroes/Skrit.json", "BotonSkrit", "VistaSkrit", "Skrit(Clone)"},
    {"templates/heroes/Durvik.json", "BotonDurvik", "VistaDurvik", "Durvik(Clone)"},
    {"templates/heroes/Rushback.json", "BotonRushback", "VistaRushback", "Rushback(Clone)"},
    {"templates/heroes/Lumelle.json", "BotonLumelle", "VistaLumelle", "Lumelle(Clone)"},
    {"templates/heroes/Equipo.json", "BotonEquipo", "VistaEquipo", "Equipo(Clone)"},
};

class SeleccionJugador : public WorldTest, public ::testing::WithParamInterface<Eleccion> {
 public:
  // Builds the asset folder as a side effect. create_symlink throws when the link already exists,
  // so a second call on the same tempDir() would fail.
  WorldOptions options() override {
    const fs::path juego = SAVIA_ASSETS_DIR;
    const fs::path assets = tempDir() / "assets";
    // A real directory, not a link: the zone and menu files written below would otherwise land in
    // the game's own scenes folder.
    fs::create_directories(assets / "scenes");
    for (const auto& entrada : fs::directory_iterator(juego))
      if (entrada.path().filename() != "scenes") fs::create_symlink(entrada.path(), assets / entrada.path().filename());
    fs::create_symlink(juego / "scenes" / "EscenaSeleccionJugador.json", assets / "scenes" / "EscenaSeleccionJugador.json");
    for (int zona = 1; zona <= 6; ++zona)
      std::ofstream(assets / "scenes" / ("Zona" + std::to_string(zona) + ".json")) << kBatalla;
    // An empty menu is enough, since the tests check only that its scene becomes active.
    std::ofstream(assets / "scenes" / "MenuPrincipal.json") << R"({"objects": []})";
    WorldOptions o = WorldTest::options();
    o.assetsDir = assets;
    return o;
  }

  // A failed ASSERT here returns from clic alone; the calling test goes on with its next line.
  void clic(const std::string& boton) {
    GameObject* objeto = world().find(boton);
    ASSERT_NE(objeto, nullptr) << boton;
    ASSERT_TRUE(objeto->getComponent<UiButton>()->click()) << boton;
    frames(1);
  }

  void sinErrores() {
    for (const auto& linea : world().log().captured())
      if (linea.level == LogLevel::Error) ADD_FAILURE() << linea.text;
  }
};

TEST_P(SeleccionJugador, ThePickedOptionArrivesAtTheZonesSpawnPoint) {
  // Zones count from 1, so 3 leads to "Zona3", which is escenasFinales[2]. The index 0 stands for
  // no zone chosen.
  CanvasManager::indiceZonaPulsada(world()) = 3;
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("EscenaSeleccionJugador"));
  frames(2);
  EXPECT_TRUE(world().log().hasCaptured("SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 3"));

  clic(GetParam().boton);
  // Goes through all six previews, so it also proves that the five not picked are hidden. Those
  // are inactive, hence the second argument to find.
  for (const Eleccion& e : kElecciones) {
    GameObject* vista = world().find(e.vista, true);
    ASSERT_NE(vista, nullptr) << e.vista;
    // The std::string makes this compare text; two const char* would compare addresses.
    EXPECT_EQ(vista->activeSelf(), e.vista == std::string(GetParam().vista)) << e.vista;
  }

  clic("BotonJugar");
  frames(5);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Zona3");
  GameObject* opcion = world().find(GetParam().clon);
  ASSERT_NE(opcion, nullptr) << "the battle has no " << GetParam().clon;
  // The expected point is the position of "Aparicion" in kBatalla; the small tolerance allows for
  // float rounding.
  EXPECT_LT(glm::length(opcion->transform().position() - glm::vec3(-5, 0, 7)), 1e-3f);
  EXPECT_EQ(world().findObjectOfType<SelectorDeJugador>(), nullptr) << "the selector goes once the hero is there";

  frames(60);
  int enJuego = 0;
  // Counts over every hero in the battle, so an option that brings several must still leave
  // exactly one under the player's control.
  for (ControlHeroe* c : world().findObjectsOfType<ControlHeroe>()) enJuego += c->EsControladoPorJugador();
  EXPECT_EQ(enJuego, 1);
  // kBatalla declares no Camera, so the single active one does not come from the zone's file.
  int camaras = 0;
  for (Camera* c : world().findObjectsOfType<Camera>()) camaras += c->isActiveAndEnabled();
  EXPECT_EQ(camaras, 1);
  sinErrores();
}

// The case name is the button without its first five letters, "Boton": BotonSkrit becomes Skrit.
// GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(Opciones, SeleccionJugador, ::testing::ValuesIn(kElecciones),
                         [](const auto& info) { return std::string(info.param.boton).substr(5); });

// Shares the asset folder and helpers but runs each test once. No parameter is set here, so
// GetParam() must not be called.
class SeleccionJugadorVolver : public SeleccionJugador {};

TEST_F(SeleccionJugadorVolver, TheSelectorListsTheSixOptionsInOrderAndTheSixZones) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("EscenaSeleccionJugador"));
  SelectorDeJugador* selector = SelectorDeJugador::Instance(world());
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->escenasFinales, (std::vector<std::string>{"Zona1", "Zona2", "Zona3", "Zona4", "Zona5", "Zona6"}));
  // The sizes are asserted first because the loop indexes both lists by the rows of kElecciones.
  ASSERT_EQ(selector->prefabsDeJuego.size(), std::size(kElecciones));
  ASSERT_EQ(selector->opcionesJugador.size(), std::size(kElecciones));
  for (size_t i = 0; i < std::size(kElecciones); ++i) {
    EXPECT_EQ(selector->prefabsDeJuego[i].path, kElecciones[i].plantilla) << i;
    EXPECT_TRUE(selector->prefabsDeJuego[i].fromFile) << "an option in the scene would die with it";
    const JugadorOpcion& opcion = selector->opcionesJugador[i];
    ASSERT_TRUE(opcion.botonDeSeleccion && opcion.gameObjectEnEscena) << i;
    EXPECT_EQ(opcion.botonDeSeleccion->gameObject().name(), kElecciones[i].boton);
    EXPECT_EQ(opcion.gameObjectEnEscena->name(), kElecciones[i].vista);
  }
  ASSERT_TRUE(selector->botonEmpezarJugar && selector->botonVolverMenu);
  EXPECT_EQ(selector->botonEmpezarJugar->gameObject().name(), "BotonJugar");
  EXPECT_EQ(selector->botonVolverMenu->gameObject().name(), "BotonVolver");
}

// Leaves the zone index unset, so "Jugar" has to stay in the selection scene. The pick must then
// outlive a trip to the menu and a fresh load of the scene.
TEST_F(SeleccionJugadorVolver, WithoutAZoneStartLoadsNothingAndAnotherVisitKeepsThePick) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("EscenaSeleccionJugador"));
  frames(2);
  clic("BotonRushback");
  clic("BotonJugar");
  frames(2);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "EscenaSeleccionJugador");
  EXPECT_TRUE(world().log().hasCaptured(
      "ERROR: El índice de zona es 0. Debes cargar la escena de selección desde el menú principal."));
  clic("BotonVolver");
  frames(2);
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("EscenaSeleccionJugador"));
  frames(2);
  EXPECT_TRUE(world().find("VistaRushback")->activeSelf()) << "the last pick is shown again";
  EXPECT_EQ(world().find("VistaEquipo", true)->activeSelf(), false);
}

TEST_F(SeleccionJugadorVolver, BackLeavesForTheMenuWithoutAHero) {
  // With a valid zone set, the missing hero at the end can't be put down to the lack of one.
  CanvasManager::indiceZonaPulsada(world()) = 1;
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("EscenaSeleccionJugador"));
  frames(2);
  clic("BotonVolver");
  frames(2);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "MenuPrincipal");
  EXPECT_EQ(world().findObjectOfType<SelectorDeJugador>(), nullptr);
  EXPECT_EQ(world().find("Heroe1"), nullptr);
  sinErrores();
}

}  // namespace
}  // namespace savia::test
