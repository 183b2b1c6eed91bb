#pragma once
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow/canvas_manager.h"
#include "flow/flow_fixture.h"
#include "player/selector_de_jugador.h"

namespace savia::test {

// A small run of the hero selection: two hero option templates, a selection
// scene built as a level builds it (a selector with two options, previews and
// buttons), battle scenes with a spawn point, and a main menu.
class SeleccionTest : public FlowTest {
 public:
  static constexpr glm::vec3 kPosAparicion{3, 0, -2};

  void SetUp() override {
    FlowTest::SetUp();
    std::filesystem::create_directories(tempDir() / "assets" / "templates");
    plantilla("HeroeA", R"({"name": "HeroeA", "children": [{"name": "Heroe1"}]})");
    plantilla("HeroeB", R"({"name": "HeroeB", "children": [{"name": "Heroe1"}, {"name": "Heroe2"}]})");
    seleccion();
    escena("MenuPrincipal");
    batalla("Zona1");
    batalla("Zona3");
    escena("Otra");
  }
  void plantilla(const std::string& nombre, const std::string& texto) {
    std::ofstream(tempDir() / "assets" / "templates" / (nombre + ".json")) << texto;
  }
  // A battle scene: its spawn point, turned, plus whatever `mas` adds.
  void batalla(const std::string& nombre, const std::string& mas = "") {
    escena(nombre, R"({"objects": [{"name": "Suelo"}, {"name": "Aparicion", "position": [3, 0, -2], "rotation": [0, 90, 0]})" +
                       mas + "]}");
  }
  // The selection scene "EscenaSeleccionJugador"; `campos` adds selector fields.
  void seleccion(const std::string& escenas = R"(["Zona1", "", "Zona3", "Zona4", "Zona5"])",
                 const std::string& plantillas = R"(["templates/HeroeA.json", "templates/HeroeB.json"])",
                 const std::string& mas = "") {
    escena("EscenaSeleccionJugador", fmt::format(R"({{"objects": [
      {{"name": "Selector", "components": [{{"type": "SelectorDeJugador", "fields": {{
        "escenasFinales": {0},
        "opcionesJugador": [
          {{"nombre": "A", "gameObjectEnEscena": {{"ref": "vistaA"}}, "botonDeSeleccion": {{"ref": "botonA"}}}},
          {{"nombre": "B", "gameObjectEnEscena": {{"ref": "vistaB"}}, "botonDeSeleccion": {{"ref": "botonB"}}}}],
        "prefabsDeJuego": {1},
        "botonVolverMenu": {{"ref": "volver"}},
        "botonEmpezarJugar": {{"ref": "empezar"}}}}}}]}},
      {{"id": "vistaA", "name": "VistaA", "active": false}},
      {{"id": "vistaB", "name": "VistaB"}},
      {{"id": "botonA", "name": "BotonA", "components": [{{"type": "UiButton"}}]}},
      {{"id": "botonB", "name": "BotonB", "components": [{{"type": "UiButton"}}]}},
      {{"id": "volver", "name": "Volver", "components": [{{"type": "UiButton"}}]}},
      {{"id": "empezar", "name": "Empezar", "components": [{{"type": "UiButton"}}]}}{2}
    ]}})",
                                                 escenas, plantillas, mas));
  }
  // Enters the selection scene as the zone menu leaves it: zone stored, load asked.
  void entrarEnSeleccion(int zona) {
    CanvasManager::indiceZonaPulsada(world()) = zona;
    ASSERT_TRUE(world().service<SceneService>().loadScene("EscenaSeleccionJugador"));
    frames(1);  // the scene enters at the end of this frame
    frames(1);  // its first frame: the selector takes the zone over
  }
  bool pulsar(const std::string& boton) {
    GameObject* o = world().find(boton);
    return o && o->getComponent<UiButton>()->click();
  }
  SelectorDeJugador* selector() { return SelectorDeJugador::Instance(world()); }
  GameObject* objeto(const std::string& nombre) { return world().find(nombre, true); }
  const Cursor& cursor() { return world().service<UiService>().cursor(); }
  bool cursorLibre() { return cursor().lockState == CursorLockMode::None && cursor().visible; }
  int lineas(LogLevel nivel, std::string_view fragmento) { return world().log().countCaptured(nivel, fragmento); }
};

}  // namespace savia::test
