// The way through the game's scenes: a player's input walks the menus, and
// the autoplay clicks its way from the intro into the selection.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace savia::e2e {
namespace {

// Runs the game binary through whole scene sequences and judges each run by its exit code, the
// order of its log lines, its closing summary or its state dump. The first tests feed it an input
// script or no scene at all. The autoplay tests then let the game click for itself, first over a
// copy of the assets with a replaced selection scene, later over the real assets once per zone and
// hero. The log checks match literal text, so rewording a message in the game breaks them.
class SceneFlowTest : public E2eTest {};

TEST_F(SceneFlowTest, AnInputScriptWalksFromTheIntroThroughTheMenusAndBackToTheMainMenu) {
  const fs::path dump = dir() / "dump.json";
  RunResult r = run({"--headless", "--dt", "0.05", "--frames", "30", "--input",
                     (fs::path(SAVIA_TEST_DATA_DIR) / "flow" / "menu_y_creditos.json").string(), "--dump", dump.string()});
  ASSERT_EQ(r.exit, 0) << r.err << r.out;
  EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out;
  // The selection scene holds no action input of its own for the input helper
  // to find: its retries are warnings, and the only ones.
  std::istringstream lineas(r.out);
  for (std::string l; std::getline(lineas, l);)
    if (l.rfind("[WARN]", 0) == 0) {
      // rfind with start 0 can match only at the beginning of the line, so this is a prefix test
      // that does not scan the rest.
      EXPECT_EQ(l.rfind("[WARN] [PlayerInputFixerRobust]", 0), 0u) << l;
    }
  EXPECT_EQ(r.out.find("sin efecto"), std::string::npos) << "every click reached a live button\n" << r.out;

  // The main menu's load line is listed three times, and enOrden moves past each match, so the
  // menu really has to be loaded three times: at first, after the credits and after the selection.
  ASSERT_TRUE(enOrden(r.out, {
      "[INFO] [GraphicsApplier] Sistema de persistencia inicializado.",
      "[INFO] [GraphicsApplier] Escena cargada: MenuPrincipal. Aplicando configuración persistente.",
      "[INFO] [PlayerInputFixerRobust] PlayerInput listo: EntradaMenu",
      "[INFO] [GraphicsApplier] Escena cargada: Creditos. Aplicando configuración persistente.",
      "[INFO] [PlayerInputFixerRobust] PlayerInput listo: Entrada",
      "[INFO] Cambiando a la escena: MenuPrincipal",
      "[INFO] [GraphicsApplier] Escena cargada: MenuPrincipal. Aplicando configuración persistente.",
      "[INFO] Señal 1 guardada. Cargando Selección.",
      "[INFO] [GraphicsApplier] Escena cargada: EscenaSeleccionJugador. Aplicando configuración persistente.",
      "[INFO] SelectorDeJugador: Iniciado. Índice de Zona Recopilado: 1",
      "[INFO] [GraphicsApplier] Escena cargada: MenuPrincipal. Aplicando configuración persistente."}));

  // Back in the main menu with a menu of its own (the first ended in the
  // selection), closed, and the run's time going again.
  const auto doc = nlohmann::json::parse(slurp(dump));
  EXPECT_EQ(doc["scene"], "MenuPrincipal");
  // conComponente counts objects, so a menu left over from the earlier visits would make this 2.
  EXPECT_EQ(conComponente(doc, "CanvasManager").size(), 1u);
  EXPECT_EQ(conComponente(doc, "SelectorDeJugador").size(), 0u) << "the selector went with its back button";
  const nlohmann::json* zonas = objeto(doc, "MenuZonas/Zonas");
  // objeto has already reported a missing object; this stops the test before the null pointer is
  // read below.
  ASSERT_TRUE(zonas);
  EXPECT_EQ((*zonas)["activeSelf"], false);
}

TEST_F(SceneFlowTest, WithoutASceneTheGameOpensTheStartSceneTheProjectNames) {
  const fs::path dump = dir() / "dump.json";
  // No --scene argument is given, so the scene in the dump can only come from the project's own
  // setting.
  RunResult r = run({"--headless", "--frames", "3", "--dump", dump.string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(slurp(dump))["scene"], "Intro");

  // A project that names none: nothing to open, and the run says where to look.
  fs::create_directories(dir() / "vacio");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // run below reads it.
  std::ofstream(dir() / "vacio" / "project.json") << R"({"layers": {}})";
  RunResult sin = run({"--headless", "--assets", (dir() / "vacio").string(), "--frames", "3"});
  // The same exit code as for a start scene that is refused, so the message is what tells the two
  // cases apart.
  EXPECT_EQ(sin.exit, 3);
  EXPECT_NE(sin.err.find("project.json: names no \"startScene\" to open the game with"), std::string::npos) << sin.err;
}

// The game's assets with a stand-in hero selection (the flow on its own,
// whatever the real selection scene holds).
class AutoplayFlowTest : public SceneFlowTest {
 public:
  // Builds an assets folder out of links, with only the selection scene as a file of its own, and
  // returns its path for --assets. Call it once per test: creating a link that already exists
  // throws.
  fs::path assetsConSeleccion(const std::string& seleccion) {
    // The assets path has to be absolute, because a relative link target would be resolved from
    // the folder that holds the link.
    const fs::path real = SAVIA_ASSETS_DIR, copia = dir() / "assets";
    fs::create_directories(copia / "scenes");
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), copia / e.path().filename());
    // The scenes folder is a real folder with one link per file; if it were a link itself,
    // replacing a scene in it would change the game's own assets.
    for (const auto& e : fs::directory_iterator(real / "scenes"))
      fs::create_symlink(e.path(), copia / "scenes" / e.path().filename());
    // This removes the link, not its target. Without it the stream below would follow the link and
    // overwrite the real selection scene.
    fs::remove(copia / "scenes" / "EscenaSeleccionJugador.json");
    std::ofstream(copia / "scenes" / "EscenaSeleccionJugador.json") << seleccion;
    return copia;
  }
};

TEST_F(AutoplayFlowTest, ClicksFromTheIntroThroughTheZoneMenuIntoTheSelection) {
  // A camera and an input are all this scene holds, with no button for the autoplay to press, so
  // the flow has to stop here.
  const fs::path assets = assetsConSeleccion(
      R"({"objects": [{"name": "Camara", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                      {"name": "Entrada", "components": [{"type": "PlayerInput",
                        "fields": {"actions": "input/acciones.json", "defaultActionMap": "UI"}}]}]})");
  // Zone 5 is on the second page of the zone menu, so the autoplay has to press MasZonas before it
  // can reach the zone's button. No frame count is given: the run must end by itself.
  RunResult r = run({"--headless", "--assets", assets.string(), "--autoplay", "--zone", "5", "--dt", "0.05"});
  // A flow that gets stuck still exits with 0; the warning and the summary report it.
  ASSERT_EQ(r.exit, 0) << r.err << r.out;
  EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out;
  ASSERT_TRUE(enOrden(r.out, {"[INFO] Autoplay: escena Intro",
                           "[INFO] Autoplay: escena Portada",
                           "[INFO] Autoplay: escena MenuPrincipal",
                           "[INFO] Autoplay: pulsa MenuZonas/BotonJugar",
                           "[INFO] Autoplay: pulsa MenuZonas/Zonas/Pagina1/MasZonas",
                           "[INFO] Autoplay: pulsa MenuZonas/Zonas/Pagina2/Zona5",
                           "[INFO] Señal 5 guardada. Cargando Selección.",
                           "[INFO] Autoplay: escena EscenaSeleccionJugador",
                           // The stand-in has no selector: the flow stops there and says so.
                           "[WARN] Autoplay: el recorrido no avanza en la escena \"EscenaSeleccionJugador\"",
                           "Recorrido:         Intro → Portada → MenuPrincipal → EscenaSeleccionJugador",
                           "Zona y héroe:      zona 5, opción 0",
                           "Resultado:         el recorrido se detuvo (ver el aviso de Autoplay)",
                           "Escena final:      no"}));
  // The ordered check above has made sure the inner find succeeds. If it gave npos, the outer
  // search would find nothing and the check would pass without testing anything.
  EXPECT_EQ(r.out.find("Autoplay: pulsa", r.out.find("Autoplay: escena EscenaSeleccionJugador")), std::string::npos)
      << "the zone menu's last frame in the selection is left alone";
}

const fs::path kSeleccionDePrueba = fs::path(SAVIA_TEST_DATA_DIR) / "flow" / "SeleccionDePrueba.json";

TEST_F(AutoplayFlowTest, PlaysZoneOneFromTheIntroToTheClosingScene) {
  const fs::path assets = assetsConSeleccion(slurp(kSeleccionDePrueba));
  // Neither zone nor hero is given, so the summary expected below also fixes the defaults: zone 1
  // and option 0.
  RunResult r = run({"--headless", "--assets", assets.string(), "--autoplay", "--dt", "0.05", "--seed", "1"});
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 3000);
  EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out;
  EXPECT_TRUE(enOrden(r.out, {"[INFO] Autoplay: escena Intro", "[INFO] Autoplay: escena Portada", "[INFO] Autoplay: escena MenuPrincipal",
                  "[INFO] Autoplay: pulsa MenuZonas/BotonJugar", "[INFO] Autoplay: pulsa MenuZonas/Zonas/Pagina1/Zona1",
                  "[INFO] Señal 1 guardada. Cargando Selección.", "[INFO] Autoplay: escena EscenaSeleccionJugador",
                  "[INFO] Autoplay: pulsa Botones/Opcion0", "[INFO] Autoplay: pulsa Botones/Empezar",
                  "[INFO] Cargando escena de juego final: Zona1", "[INFO] Autoplay: escena Zona1",
                  "[INFO] Jugador 'VornakYBrote' instanciado y activo en la escena.",
                  "[INFO] Autoplay: oleada 3 superada",
                  "[INFO] Autoplay: pulsa E para ir a la escena final", "[INFO] Autoplay: escena Final",
                  "Recorrido:         Intro → Portada → MenuPrincipal → EscenaSeleccionJugador → Zona1 → Final",
                  "Zona y héroe:      zona 1, opción 0", "Escena:            Zona1",
                  "Resultado:         ¡Juego completado!", "Oleadas superadas: 3 de 3", "Escena final:      sí"}));
  EXPECT_EQ(r.out.find("Autoplay: pulsa", r.out.find("Autoplay: escena Final")), std::string::npos)
      << "nothing is clicked in the closing scene";
}

TEST_F(AutoplayFlowTest, AHeroOptionTheSelectionLacksStopsTheFlowThere) {
  const fs::path assets = assetsConSeleccion(slurp(kSeleccionDePrueba));
  // Options count from 0, so with six of them the valid ones are 0 to 5 and 6 is the first one out
  // of range.
  RunResult r = run({"--headless", "--assets", assets.string(), "--autoplay", "--hero", "6", "--dt", "0.05"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(enOrden(r.out, {"[INFO] Autoplay: escena EscenaSeleccionJugador",
                  "[WARN] Autoplay: la selección tiene 6 opciones de héroe; no hay opción 6",
                  "Resultado:         el recorrido se detuvo (ver el aviso de Autoplay)"}));
}

// One run of the autoplay. The numbers stay text because they go straight onto the command line;
// nombre becomes part of the test's name, so it may hold only letters, digits and underscores.
struct CasoDeZona {
  const char* zona;
  const char* heroe;
  const char* semilla;
  const char* nombre;  // of the test case
};
// Readable in the test runner's listing.
void PrintTo(const CasoDeZona& c, std::ostream* os) { *os << c.nombre; }

class AutoplayZonaFlowTest : public E2eTest, public ::testing::WithParamInterface<CasoDeZona> {};

// Each zone, through the game's own selection, is played to its end, won or
// lost, before the run's bound, for a fixed seed; zone 1 is won.
TEST_P(AutoplayZonaFlowTest, EndsInBoundedGameTime) {
  const CasoDeZona& c = GetParam();
  RunResult r = run({"--headless", "--autoplay", "--zone", c.zona, "--hero", c.heroe, "--dt", "0.05", "--seed", c.semilla});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out.substr(0, 3000);
  // The route is matched only as far as the battle scene, because a lost run does not go on to the
  // closing scene.
  EXPECT_NE(
      r.out.find(std::string("Recorrido:         Intro → Portada → MenuPrincipal → EscenaSeleccionJugador → Zona") + c.zona),
      std::string::npos);
  std::smatch m;
  // The dot does not match a line break, so the group ends with the line. The match refers to
  // positions in r.out, which must stay unchanged while m is in use.
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Resultado: +(.*)\n")));
  // Copied out because m is filled again by the searches below.
  const std::string resultado = m[1];
  EXPECT_TRUE(resultado == "¡Juego completado!" || resultado == "derrota: todos los héroes han caído") << resultado;
  // The closing scene must be reported as reached exactly when the result is a win.
  EXPECT_NE(r.out.find(resultado == "¡Juego completado!" ? "Escena final:      sí" : "Escena final:      no"),
            std::string::npos);
  if (std::string(c.zona) == "1") {
    EXPECT_EQ(resultado, "¡Juego completado!") << "zone 1 is always won";
  }
  // The space before the group keeps the greedy .* from taking digits: for "12 caídas," the group
  // holds 12, where without the space it would hold only 2.
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Héroes: .* ([0-9]+) caídas,")));
  const bool cayo = std::stoi(m[1]) > 0;
  // Two lines of the summary are held against each other: a count of 0 falls has to go with "no",
  // 1 or more with "sí".
  EXPECT_NE(r.out.find(cayo ? "Algún héroe cayó:  sí" : "Algún héroe cayó:  no"), std::string::npos);
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Tiempo de juego: +([0-9.]+) s")));
  EXPECT_LT(std::stod(m[1]), 1100.0) << "ended by itself, before the run's bound";
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Mayor pausa: +([0-9.]+) s sin zombis")));
  EXPECT_LE(std::stod(m[1]), 15.0) << "a running wave keeps the player busy";
}

// Zone 1 with other options than the flow test's (the team, and Durvik,
// whose bot fires through another shooter than the player's).
INSTANTIATE_TEST_SUITE_P(Flujo, AutoplayZonaFlowTest,
                         ::testing::Values(CasoDeZona{"1", "5", "1", "Zona1_Equipo"},
                                           CasoDeZona{"1", "2", "1", "Zona1_Durvik"},
                                           CasoDeZona{"2", "0", "2", "Zona2"}, CasoDeZona{"3", "0", "2", "Zona3"},
                                           CasoDeZona{"4", "0", "2", "Zona4"}, CasoDeZona{"5", "0", "2", "Zona5"},
                                           CasoDeZona{"6", "0", "2", "Zona6"}),
                         [](const ::testing::TestParamInfo<CasoDeZona>& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace savia::e2e
