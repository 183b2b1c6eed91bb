/*
 * Exercises PlayerInputFixerRobust by running a world in fixed steps and comparing the log lines
 * it writes, and the frame times at which they appear, with the expected schedule of searches,
 * cycles and pauses. The base fixture builds heroes and a fixer, and correr() collects the fixer's
 * lines into lineas, which the tests then filter with tiemposDe(). A derived fixture loads scenes
 * from JSON files to check that one instance survives a change of scene. The last test runs two
 * worlds side by side to show that they keep separate instances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "platform/scene/scene_service.h"
#include "player/player_input_fixer_robust.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.05f;
// The texts are compared with the log word for word, so a change of wording in the component has
// to be made here too.
constexpr const char* kNoEncontrado = "[PlayerInputFixerRobust] No se encontró PlayerInput todavía. Reintentando...";
// A prefix: the name of the hero's object follows it, and the tests append that name to tell which
// input was recovered.
constexpr const char* kListo = "[PlayerInputFixerRobust] PlayerInput listo: ";
constexpr const char* kFallo =
    "[PlayerInputFixerRobust] No se logró inicializar PlayerInput tras los reintentos configurados.";

struct Linea {
  double tiempo;
  LogLevel nivel;
  std::string texto;
};

class PlayerInputFixerRobustTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    world().log().setCapture(true);
  }
  // A hero with the project's actions; "" as scheme pairs no device.
  PlayerInput& heroe(const char* nombre, const char* esquema = PlayerInput::kKeyboardMouse, bool activo = true) {
    // The scheme and the active flag are set before enter(), so the input comes into the world
    // already configured.
    GameObject& o = world().createDetached(nombre);
    PlayerInput& entrada = enlazarAcciones(world(), o, {});
    entrada.defaultControlScheme = esquema;
    o.setActive(activo);
    world().enter(o);
    return entrada;
  }
  // Without an argument jugador stays unset and the fixer has to search for an input by itself.
  PlayerInputFixerRobust& fijador(GameObject* jugador = nullptr) {
    GameObject& o = world().createDetached("Fijador");
    auto& f = o.addComponent<PlayerInputFixerRobust>();
    if (jugador) f.jugador = jugador->handle();
    world().enter(o);
    return f;
  }
  // Runs `segundos` of game time, noting each fixer line with the time of
  // the frame that wrote it.
  void correr(double segundos) {
    // Adding 0.5 rounds to the nearest frame instead of truncating. The float 0.05f is slightly
    // above 0.05, so 10 / kDt gives 199.999997, which would be cut to 199 frames instead of 200.
    const int n = static_cast<int>(segundos / kDt + 0.5);
    for (int i = 0; i < n; ++i) {
      world().step(kDt);
      // Lines captured before the call, such as those written on entering the world, are noted
      // with the time of the first step.
      for (const LogLine& l : world().log().captured())
        if (l.text.find("[PlayerInputFixerRobust]") != std::string::npos)
          lineas.push_back({world().time().time, l.level, l.text});
      // Clearing after each step keeps a line from being noted twice. It also drops lines of other
      // origin, so a later look at captured() won't find them.
      world().log().clearCapture();
    }
  }
  // Matches by substring, so asking for "Heroe" would also count a line about "HeroeMenu". Tests
  // with several heroes need names that aren't prefixes of one another.
  std::vector<double> tiemposDe(const std::string& fragmento) const {
    std::vector<double> t;
    for (const Linea& l : lineas)
      if (l.texto.find(fragmento) != std::string::npos) t.push_back(l.tiempo);
    return t;
  }

  std::vector<Linea> lineas;
};

TEST_F(PlayerInputFixerRobustTest, WithNoComponentAnywhereItWarnsSixTimesASecondApartThenGivesUp) {
  fijador();
  correr(10);
  const std::vector<double> avisos = tiemposDe(kNoEncontrado);
  ASSERT_EQ(avisos.size(), 6u);
  // A wait can only end on a frame, so the gap may be off by one step; the extra 1e-6 absorbs
  // rounding.
  for (std::size_t i = 1; i < avisos.size(); ++i) EXPECT_NEAR(avisos[i] - avisos[i - 1], 1, kDt + 1e-6);
  const std::vector<double> fallos = tiemposDe(kFallo);
  ASSERT_EQ(fallos.size(), 1u);
  // The error comes one more pause after the sixth warning, not together with it.
  EXPECT_NEAR(fallos[0] - avisos.back(), 1, kDt + 1e-6);
  EXPECT_EQ(lineas.back().nivel, LogLevel::Error);
  // Giving up ends the routine but leaves the component in place as the world's instance.
  EXPECT_FALSE(PlayerInputFixerRobust::instanciaUnica(world())->intentando());
}

TEST_F(PlayerInputFixerRobustTest, AComponentReadyAfterTheFirstCycleEndsTheRoutineAfterTwoSeconds) {
  PlayerInput& entrada = heroe("Heroe");
  PlayerInputFixerRobust& f = fijador();
  // One second falls inside the 2 s cycle, so the routine must still be running although the input
  // was there from the start.
  correr(1);
  EXPECT_TRUE(f.intentando());
  correr(4);
  const std::vector<double> listos = tiemposDe(std::string(kListo) + "Heroe");
  ASSERT_EQ(listos.size(), 1u);
  EXPECT_NEAR(listos[0], 2, 2 * kDt);
  EXPECT_EQ(lineas.size(), 1u) << "no warning, no error";
  EXPECT_FALSE(f.intentando());
  EXPECT_TRUE(entrada.enabled());
  EXPECT_TRUE(PlayerInputFixerRobust::EstaListo(entrada));
  // The search stores what it found: jugador was left unset and now points at the hero's object.
  EXPECT_EQ(f.jugador.get(), &entrada.gameObject());
}

// The player moving on mid-cycle takes the input with its scene: that is no
// failed attempt, and the next scene's input is looked after instead.
TEST_F(PlayerInputFixerRobustTest, AnInputGoneMidCycleIsNoFailureAndTheNextOneIsRecovered) {
  PlayerInput& primera = heroe("Menu");
  fijador();
  // One step lets the fixer begin its cycle on the first input before that input is destroyed.
  world().step(kDt);
  world().destroy(primera.gameObject());
  // Half a second passes with no input in the world. It is shorter than the one second between
  // searches, and the test still demands that no warning is written.
  correr(0.5);
  heroe("Heroe");
  correr(5);
  const std::vector<double> listos = tiemposDe(std::string(kListo) + "Heroe");
  EXPECT_EQ(listos.size(), 1u);
  // Comparing with the number of ready lines means that any other fixer line, warning or error,
  // fails here and is shown.
  EXPECT_EQ(lineas.size(), listos.size()) << "no warning, no error: " << (lineas.empty() ? "" : lineas.front().texto);
}

TEST_F(PlayerInputFixerRobustTest, WithoutDevicesOrSchemeEveryAttemptFailsNumberedThenTheError) {
  PlayerInput& entrada = heroe("Heroe", "");
  fijador();
  correr(20);
  std::vector<std::string> avisos;
  for (const Linea& l : lineas)
    if (l.nivel == LogLevel::Warning) avisos.push_back(l.texto);
  ASSERT_EQ(avisos.size(), 6u);
  // The attempts are numbered from 1 in the text, hence i + 1.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(avisos[i], "[PlayerInputFixerRobust] Intento " + std::to_string(i + 1) + "/6: PlayerInput aún no listo.");
  // Each attempt is a 2 s cycle and a 1 s pause.
  const std::vector<double> fallos = tiemposDe(kFallo);
  ASSERT_EQ(fallos.size(), 1u);
  // Six attempts of 2 s + 1 s make 18 s; the 20 s run leaves room for the error to appear.
  EXPECT_NEAR(fallos[0], 18, 3 * kDt);
  EXPECT_TRUE(tiemposDe(kListo).empty());
  EXPECT_TRUE(entrada.enabled()) << "left switched on";
}

TEST_F(PlayerInputFixerRobustTest, AHeroKeptOnTheUiMapStaysOnIt) {
  // A second usable input, so that ending up with the bot shows that the hero set in jugador was
  // taken, not just the first one found.
  heroe("Jugador");
  PlayerInput& bot = heroe("Bot");
  frames(1);
  ASSERT_TRUE(bot.switchCurrentActionMap("UI"));
  PlayerInputFixerRobust& f = fijador(&bot.gameObject());
  correr(3);
  ASSERT_EQ(tiemposDe(std::string(kListo) + "Bot").size(), 1u);
  EXPECT_EQ(f.playerInput.get(), &bot);
  EXPECT_TRUE(bot.actionSet()->findMap("UI")->enabled());
  EXPECT_FALSE(bot.actionSet()->findMap("Jugador")->enabled()) << "the bot's hero map stays off";
  EXPECT_EQ(bot.currentActionMap(), bot.actionSet()->findMap("UI"));
}

TEST_F(PlayerInputFixerRobustTest, SearchTakesTheSetHeroThenAnActiveOneThenAnInactiveOneButNeverATemplate) {
  // The flags say which candidates exist in a case and whether inactive ones may be searched. The
  // template is present in every case, so the last row, with nothing else around, must find
  // nothing.
  struct Caso {
    const char* nombre;
    bool conElegido, conActivo, conInactivo, buscarInactivos;
    const char* esperado;  // nullptr: none found
  } casos[] = {
      {"the set hero first", true, true, true, true, "Elegido"},
      {"an active one before an inactive one", false, true, true, true, "Activo"},
      {"an inactive one when asked to", false, false, true, true, "Dormido"},
      {"no inactive one when not asked to", false, false, true, false, nullptr},
      {"only a template", false, false, false, true, nullptr},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TearDown();
    SetUp();
    // gtest keeps the same fixture object for the whole body, and TearDown and SetUp don't touch
    // lineas, so the lines of the previous case have to be removed by hand.
    lineas.clear();
    GameObject& plantilla = world().createDetached("Plantilla");
    enlazarAcciones(world(), plantilla, {});
    world().keepAsPrototype(plantilla);
    // The inactive hero is created first, so a search that merely took the oldest input would fail
    // the second case.
    if (caso.conInactivo) heroe("Dormido", PlayerInput::kKeyboardMouse, false);
    GameObject* elegido = caso.conElegido ? &heroe("Elegido").gameObject() : nullptr;
    if (caso.conActivo) heroe("Activo");
    GameObject& o = world().createDetached("Fijador");
    auto& f = o.addComponent<PlayerInputFixerRobust>();
    // The fixer is built by hand here because fijador() enters it at once, and
    // buscarInclusoInactivos has to be set before that.
    if (elegido) f.jugador = elegido->handle();
    f.buscarInclusoInactivos = caso.buscarInactivos;
    world().enter(o);
    // Long enough for the first search and too short for the next one a second later, which is why
    // exactly one warning is expected when nothing is found.
    correr(0.5);
    if (caso.esperado) {
      ASSERT_TRUE(f.playerInput);
      EXPECT_EQ(f.playerInput->gameObject().name(), caso.esperado);
      EXPECT_EQ(f.jugador.get(), &f.playerInput->gameObject());
    } else {
      EXPECT_FALSE(f.playerInput);
      EXPECT_EQ(tiemposDe(kNoEncontrado).size(), 1u);
    }
  }
}

// Scenes on disk, as the game loads them: a menu holding the fixer and a
// hero, and a battle with a hero and a second fixer of its own.
class PlayerInputFixerRobustScenesTest : public PlayerInputFixerRobustTest {
 public:
  // Writes a scene file and returns its path. One restart per cycle and a toggle interval of 0.05
  // shorten the cycle to 0.1 s, so a second of running covers it. The temporary stream is closed
  // at the end of its statement, so the file is complete before it is loaded.
  std::string escena(const char* nombre, const char* heroe, bool conFijador) {
    const auto file = tempDir() / (std::string(nombre) + ".json");
    std::ofstream(file) << R"({"objects": [)" << (conFijador ? R"({"name": "Fijador", "components": [
        {"type": "PlayerInputFixerRobust", "fields": {"reiniciosPorCiclo": 1, "intervaloToggle": 0.05}}]},)"
                                                           : "")
                        << R"({"name": ")" << heroe << R"(", "components": [
        {"type": "PlayerInput", "fields": {"actions": "input/acciones.json"}}]}]})";
    return file.string();
  }
  // Logged errors become test failures without stopping the test, so a load that returns true but
  // complains is still noticed. The captured lines aren't cleared, so the next correr() can
  // collect them.
  bool cargar(const std::string& file) {
    const bool ok = world().service<SceneService>().loadSceneNow(file);
    for (const LogLine& l : world().log().captured())
      if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
    return ok;
  }
};

TEST_F(PlayerInputFixerRobustScenesTest, OneInstanceSurvivesLoadsAndRecoversTheNewSceneHero) {
  ASSERT_TRUE(cargar(escena("Menu", "HeroeMenu", true)));
  PlayerInputFixerRobust* primero = PlayerInputFixerRobust::instanciaUnica(world());
  ASSERT_NE(primero, nullptr);
  correr(1);
  // The load's run and the start-up run overlap; both end with the hero on.
  EXPECT_EQ(tiemposDe(std::string(kListo) + "HeroeMenu").size(), 2u);
  PlayerInput* menu = world().find("HeroeMenu")->getComponent<PlayerInput>();
  EXPECT_TRUE(menu->enabled());
  EXPECT_TRUE(PlayerInputFixerRobust::EstaListo(*menu));

  lineas.clear();
  // The battle scene brings its own fixer. Getting the same pointer back below shows that the
  // newcomer gave way and the first one outlived its scene.
  ASSERT_TRUE(cargar(escena("Batalla", "HeroeBatalla", true)));
  correr(1);
  EXPECT_EQ(PlayerInputFixerRobust::instanciaUnica(world()), primero) << "the later one destroyed itself";
  EXPECT_EQ(world().findObjectsOfType<PlayerInputFixerRobust>(true).size(), 1u);
  EXPECT_EQ(tiemposDe(std::string(kListo) + "HeroeBatalla").size(), 1u) << "searched again after the old hero went";
  EXPECT_TRUE(tiemposDe(kFallo).empty());

  // A forced retry while idle runs once more (one 0.1 s cycle); a second one
  // while it runs neither restarts it nor runs beside it.
  lineas.clear();
  const double inicio = world().time().time;
  primero->ForzarReintento();
  EXPECT_TRUE(primero->intentando());
  // One frame, 0.05 s, puts the second request halfway through the 0.1 s cycle.
  correr(kDt);
  primero->ForzarReintento();
  correr(1);
  const std::vector<double> listos = tiemposDe(std::string(kListo) + "HeroeBatalla");
  ASSERT_EQ(listos.size(), 1u);
  // Had the second request restarted the run, the line would come at about 0.15 s, outside the
  // tolerance.
  EXPECT_NEAR(listos[0] - inicio, 0.1, 0.01);
}

TEST_F(PlayerInputFixerRobustTest, TwoWorldsInOneProcessEachHaveTheirInstanceAndTheSameLog) {
  World otro(options());
  otro.log().setConsole(false);
  otro.log().setCapture(true);
  // Takes the world as a parameter because the fixture's helpers work on world() alone.
  auto montar = [](World& w) -> PlayerInputFixerRobust& {
    GameObject& h = w.createDetached("Heroe");
    enlazarAcciones(w, h, {});
    w.enter(h);
    GameObject& o = w.createDetached("Fijador");
    auto& f = o.addComponent<PlayerInputFixerRobust>();
    w.enter(o);
    return f;
  };
  PlayerInputFixerRobust& aqui = montar(world());
  PlayerInputFixerRobust& alli = montar(otro);
  // 60 steps of 0.05 s make 3 s, past the 2 s cycle. The worlds are stepped in turn, so state
  // shared between them would have a chance to show up in the logs.
  for (int i = 0; i < 60; ++i) {
    world().step(kDt);
    otro.step(kDt);
  }
  EXPECT_EQ(PlayerInputFixerRobust::instanciaUnica(world()), &aqui);
  EXPECT_EQ(PlayerInputFixerRobust::instanciaUnica(otro), &alli);
  auto textos = [](World& w) {
    std::vector<std::string> t;
    for (const LogLine& l : w.log().captured()) t.push_back(l.text);
    return t;
  };
  // The whole logs are compared, in order, which works because nothing here clears the capture;
  // correr() would have.
  const std::vector<std::string> registro = textos(world());
  EXPECT_EQ(registro, textos(otro));
  EXPECT_EQ(std::count(registro.begin(), registro.end(), std::string(kListo) + "Heroe"), 1);
}

}  // namespace
}  // namespace savia::test
