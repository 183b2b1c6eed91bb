/*
 * Puts one transition component at a time in a scene, triggers it by key, click, direct call or
 * elapsed time, and checks which scene is active afterwards. An accepted request takes effect at
 * the end of the frame, so flags are read before the next frame and the scene name after it. The
 * change destroys the component with its scene, so a test that goes on creates a new one. A
 * refused request leaves scene and component in place, which lets a test correct the name and try
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/anim_to_scene.h"
#include "flow/cambiar_escena_con_e.h"
#include "flow/cambio_escena_boton.h"
#include "flow/load_scene_event_handler.h"
#include "flow/scene_changer.h"
#include "flow/scene_keys.h"
#include "flow/scene_loader.h"
#include "flow/video_to_scene.h"
#include "flow/zona_cambio_escena.h"
#include "flow_fixture.h"
#include "platform/animation/animator_controller.h"
#include "platform/input/player_input.h"
#include "platform/prefs/prefs.h"

namespace savia::test {
namespace {

// Every transition starts in the scene "Inicio" and may go to "Destino";
// "NoExiste" has no file, so the engine refuses it.
class TransicionesTest : public FlowTest {
 public:
  // "Atras" is a second real destination, for tests that must tell two accepted targets apart or
  // go on from "Destino".
  void SetUp() override {
    FlowTest::SetUp();
    escena("Inicio");
    escena("Destino");
    escena("Atras");
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Inicio"));
    frames(1);
  }
  // An object of the current scene; it goes away with it.
  template <class T>
  T& componente(const std::string& nombre = "Transicion") {
    return world().createObject(nombre).addComponent<T>();
  }
  // The tests compare exact counts, so a message logged twice fails as surely as a missing one.
  int errores(std::string_view fragmento) { return world().log().countCaptured(LogLevel::Error, fragmento); }
  int avisos(std::string_view fragmento) { return world().log().countCaptured(LogLevel::Warning, fragmento); }
};

TEST_F(TransicionesTest, SceneLoaderRefusesItsPlaceholderAndReportsARefusedScene) {
  struct Caso {
    const char* nombre;
    std::string escena;
    std::string escenaFinal;
    int errorConfiguracion, errorCarga, cambiando;
  };
  const std::vector<Caso> casos = {
      {"the placeholder only logs the configuration error", SceneLoader::kSinConfigurar, "Inicio", 1, 0, 0},
      {"an empty name is not configured either", "", "Inicio", 1, 0, 0},
      {"a missing scene names it", "NoExiste", "Inicio", 0, 1, 0},
      {"a real scene loads and says so", "Destino", "Destino", 0, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case gets its own set-up, so messages and scenes of one do not count in the next. The
    // test framework also calls SetUp before the body and TearDown after it, so both must bear
    // being run twice in a row.
    SetUp();
    auto& loader = componente<SceneLoader>();
    loader.targetSceneName = c.escena;
    loader.LoadTargetScene();
    frames(1);
    EXPECT_EQ(escenaActiva(), c.escenaFinal);
    EXPECT_EQ(errores("El nombre de la escena objetivo no ha sido configurado. Por favor, revísalo en el Inspector."),
              c.errorConfiguracion);
    EXPECT_EQ(errores("No se pudo cargar la escena 'NoExiste'. Revisa el nombre y que la escena forme parte del build"),
              c.errorCarga);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Cambiando a la escena: Destino"), c.cambiando);
    TearDown();
  }
}

TEST_F(TransicionesTest, SceneKeysReloadOnReturnAndGoBackOnBackspace) {
  componente<SceneKeys>().escenaRetroceso = "Atras";
  componente<SceneKeys>("SinRetroceso");
  pulsar("Return");
  EXPECT_EQ(escenaActiva(), "Inicio");
  EXPECT_EQ(world().find("Transicion"), nullptr) << "the scene was loaded again";

  // The reload took the earlier components with it, so Backspace needs a new one.
  componente<SceneKeys>().escenaRetroceso = "Atras";
  pulsar("Backspace");
  EXPECT_EQ(escenaActiva(), "Atras");

  componente<SceneKeys>();
  pulsar("Backspace");
  EXPECT_EQ(escenaActiva(), "Atras");
  EXPECT_NE(world().find("Transicion"), nullptr) << "no way back set: nothing was loaded";
}

// Both keys go down in the same frame. Return asks for "Inicio" again, then Backspace asks for
// "Atras", and the later request replaces the earlier one because neither has been carried out
// yet. Swapping the two tests in the component would change the result.
TEST_F(TransicionesTest, SceneKeysTestReturnFirstSoBackspaceWinsTheSameFrame) {
  componente<SceneKeys>().escenaRetroceso = "Atras";
  world().service<Input>().keyEvent("Return", true);
  world().service<Input>().keyEvent("Backspace", true);
  frames(1);
  EXPECT_EQ(escenaActiva(), "Atras");
}

TEST_F(TransicionesTest, SceneChangerLoadsOnTheTopRowEight) {
  componente<SceneChanger>().sceneNameToLoad = "Destino";
  // The keypad key goes first: had it loaded the scene, the component would be gone before the
  // real key is tried.
  pulsar("Keypad8");
  EXPECT_EQ(escenaActiva(), "Inicio");
  pulsar("Alpha8");
  EXPECT_EQ(escenaActiva(), "Destino");
}

TEST_F(TransicionesTest, CambioEscenaBotonResumesTimeOnlyForAnAcceptedLoad) {
  componente<CambioEscenaBoton>("SinBoton");
  frames(1);
  EXPECT_EQ(errores("¡No has asignado el botón en el Inspector!"), 1);

  auto& cambio = componente<CambioEscenaBoton>();
  auto& boton = world().createObject("Boton").addComponent<UiButton>();
  cambio.miBoton = handleOf(&boton);
  // The button is assigned before the component's first frame, the point at which the one above
  // reported its missing button. The clicks come only after that frame.
  frames(1);
  world().setTimeScale(0);
  cambio.nombreEscenaACargar = "";
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(avisos("El nombre de la escena está vacío."), 1);
  EXPECT_EQ(world().timeScale(), 0);
  cambio.nombreEscenaACargar = "NoExiste";
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(world().timeScale(), 0) << "a refused load leaves time stopped";
  frames(1);
  EXPECT_EQ(escenaActiva(), "Inicio");
  cambio.nombreEscenaACargar = "Destino";
  ASSERT_TRUE(boton.click());
  // Read before the next frame: the load is accepted or refused during the click itself, and time
  // resumes there, while the old scene is still active.
  EXPECT_EQ(world().timeScale(), 1);
  frames(1);
  EXPECT_EQ(escenaActiva(), "Destino");
}

TEST_F(TransicionesTest, CambiarEscenaConELoadsOnEAndReportsWhatItCannot) {
  auto& conE = componente<CambiarEscenaConE>();
  // The two names that cannot load come first, since the component survives them; the one that
  // works ends its life.
  conE.nombreDeLaEscenaDestino = "";
  pulsar("E");
  EXPECT_EQ(errores("Error: Asigna el nombre de la escena de destino en el Inspector del script CambiarEscenaConE."), 1);
  conE.nombreDeLaEscenaDestino = "NoExiste";
  pulsar("E");
  EXPECT_EQ(errores("No se pudo cargar la escena 'NoExiste'"), 1);
  EXPECT_EQ(escenaActiva(), "Inicio");
  conE.nombreDeLaEscenaDestino = "Destino";
  pulsar("E");
  EXPECT_EQ(escenaActiva(), "Destino");
}

TEST_F(TransicionesTest, ZonaCambioEscenaPromptsWithinRangeOfEitherHero) {
  struct Caso {
    const char* nombre;
    glm::vec3 posJugador1, posJugador2;
    bool conJugador2;
    bool aviso;
  };
  // Positions are relative to the zone, which stands at (5, 0, 5), so a distance measured from the
  // world's origin would fail. Hero 1 at {3, 0, 0} stands at (8, 0, 5), exactly 3 away, and still
  // counts as inside.
  const std::vector<Caso> casos = {
      {"hero 1 at exactly 3 units", {3, 0, 0}, {}, false, true},
      {"hero 1 just outside", {3.01f, 0, 0}, {}, false, false},
      {"hero 2 inside, hero 1 far", {10, 0, 0}, {0, 0, -2}, true, true},
      {"both outside", {10, 0, 0}, {0, 4, 0}, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    SetUp();
    GameObject& texto = world().createObject("Aviso");
    GameObject& j1 = world().createObject("Jugador1");
    GameObject& j2 = world().createObject("Jugador2");
    j1.transform().setPosition(c.posJugador1 + glm::vec3(5, 0, 5));
    j2.transform().setPosition(c.posJugador2 + glm::vec3(5, 0, 5));
    auto& zona = componente<ZonaCambioEscena>();
    zona.transform().setPosition({5, 0, 5});
    zona.jugador1 = handleOf(&j1.transform());
    // Without this link the second hero is ignored, although in those cases its object stands
    // right on the zone. "Just outside" would otherwise show the prompt.
    if (c.conJugador2) zona.jugador2 = handleOf(&j2.transform());
    zona.textoUI = texto.handle();
    zona.nombreEscenaDestino = "Destino";
    // The text starts active, so the cases out of range also show that the component hides it.
    // This frame settles the prompt before E is pressed.
    frames(1);
    EXPECT_EQ(texto.activeSelf(), c.aviso);
    pulsar("E");
    EXPECT_EQ(escenaActiva(), c.aviso ? "Destino" : "Inicio");
    TearDown();
  }
}

// The hero and the zone are left where they were created, so distance is not what holds the load
// back: with no prompt object assigned, E does nothing.
TEST_F(TransicionesTest, ZonaCambioEscenaWithoutAPromptNeverLoads) {
  GameObject& j1 = world().createObject("Jugador1");
  auto& zona = componente<ZonaCambioEscena>();
  zona.jugador1 = handleOf(&j1.transform());
  zona.nombreEscenaDestino = "Destino";
  pulsar("E");
  EXPECT_EQ(escenaActiva(), "Inicio");
}

TEST_F(TransicionesTest, LoadSceneEventHandlerLoadsOnceSavingPreferencesAndSwitchingInputOff) {
  auto& manejador = componente<LoadSceneEventHandler>();
  auto& entrada = manejador.gameObject().addComponent<PlayerInput>();
  world().service<PrefsService>().setInt("Probado", 1);
  // Taken now, while the world still has something unsaved to write there.
  const auto archivo = world().service<PrefsService>().file();
  manejador.sceneToLoad = "Destino";
  manejador.CargarEscena();
  // Checked before the end of the frame, where the scene and this object go.
  EXPECT_TRUE(manejador.isLoading);
  EXPECT_FALSE(entrada.enabled());
  EXPECT_TRUE(std::filesystem::exists(archivo)) << "the preferences were saved before leaving";
  frames(1);
  EXPECT_EQ(escenaActiva(), "Destino");

  componente<LoadSceneEventHandler>().sceneToLoad = "Atras";
  pulsar("Return");
  EXPECT_EQ(escenaActiva(), "Atras") << "Return does the same";
}

// Unlike SceneKeys, where the later request wins, this component drops a request while isLoading
// is set. The second one names another real scene, so the final scene tells which of the two was
// kept.
TEST_F(TransicionesTest, LoadSceneEventHandlerIgnoresASecondRequestDuringTheLoad) {
  escena("ConTitulo", R"({"objects": [{"name": "Titulo", "components": [
      {"type": "LoadSceneEventHandler", "fields": {"sceneToLoad": "Destino"}}]}]})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("ConTitulo"));
  frames(1);
  // Made by the scene's own file, so the pointer is good only until the frame that carries out the
  // load.
  auto* manejador = world().findObjectOfType<LoadSceneEventHandler>();
  ASSERT_NE(manejador, nullptr);
  manejador->CargarEscena();
  ASSERT_TRUE(manejador->isLoading);
  manejador->sceneToLoad = "Atras";
  manejador->CargarEscena();  // still this frame: the first request stands
  frames(1);
  EXPECT_EQ(escenaActiva(), "Destino");
}

// A refusal has to undo what an accepted load leaves behind: isLoading goes back to false, or the
// later Return would be ignored, and the action input is switched on again.
TEST_F(TransicionesTest, ARefusedLoadLeavesTheTitleUsable) {
  auto& manejador = componente<LoadSceneEventHandler>();
  auto& entrada = manejador.gameObject().addComponent<PlayerInput>();
  manejador.sceneToLoad = "NoExiste";
  pulsar("Return");
  EXPECT_FALSE(manejador.isLoading);
  EXPECT_TRUE(entrada.enabled()) << "the action input is back on";
  EXPECT_EQ(escenaActiva(), "Inicio");
  manejador.sceneToLoad = "";
  manejador.CargarEscena();
  EXPECT_EQ(avisos("LoadSceneEventHandler: No has asignado el nombre de la escena en el inspector."), 1);
  manejador.sceneToLoad = "Destino";
  pulsar("Return");
  EXPECT_EQ(escenaActiva(), "Destino");
}

TEST_F(TransicionesTest, VideoToSceneLeavesAfterItsScaledWaitOrOnReturn) {
  auto& video = componente<VideoToScene>();
  video.nextScene = "Destino";
  // At half speed 139 real seconds are 69.5 of game time, so a wait counted in real time would
  // have ended long before the first check.
  world().setTimeScale(0.5f);
  frames(139, 1.0f);  // 69.5 s of game time
  EXPECT_EQ(escenaActiva(), "Inicio");
  EXPECT_NEAR(video.timer, 69.5f, 1e-3f);
  frames(2, 1.0f);  // 70.5 s
  EXPECT_EQ(escenaActiva(), "Destino");

  auto& otro = componente<VideoToScene>();
  otro.nextScene = "Atras";
  pulsar("Return");
  EXPECT_EQ(escenaActiva(), "Atras");
}

// No frame runs between the three calls. The refused one leaves sceneChanged false, so the second
// is let through; that one sets it, and the third is ignored although its scene exists.
TEST_F(TransicionesTest, VideoToSceneTriesAgainAfterARefusal) {
  auto& video = componente<VideoToScene>();
  video.nextScene = "NoExiste";
  video.ChangeScene();
  EXPECT_FALSE(video.sceneChanged);
  video.nextScene = "Destino";
  video.ChangeScene();
  EXPECT_TRUE(video.sceneChanged);
  video.nextScene = "Atras";
  video.ChangeScene();  // once per visit
  frames(1);
  EXPECT_EQ(escenaActiva(), "Destino");
}

Asset<AnimatorController> creditos() {
  std::string error;
  auto c = AnimatorController::parse(R"({
    "clips": {"Creditos": {"length": 2.0}},
    "layers": [{"name": "Base", "defaultState": "Creditos",
                "states": [{"name": "Creditos", "clip": "Creditos"}]}]
  })",
                                     "creditos.json", error);
  // Not an ASSERT, which can only be used in a function returning void.
  EXPECT_TRUE(c) << error;
  return Asset<AnimatorController>{c, "creditos.json"};
}

TEST_F(TransicionesTest, AnimToSceneLeavesOnceTheNamedStatePlayedThrough) {
  struct Caso {
    const char* nombre;
    std::string estado;
    bool conAnimador;
    bool sale;
  };
  const std::vector<Caso> casos = {
      {"the named state played through", "Creditos", true, true},
      {"another state name", "Anim", true, false},
      {"no animator", "Creditos", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    SetUp();
    // Built detached, so the animator, its controller and the state name are all there when the
    // object enters the world.
    GameObject& o = world().createDetached("Creditos");
    if (c.conAnimador) o.addComponent<Animator>().controller = creditos();
    auto& anim = o.addComponent<AnimToScene>();
    anim.nextScene = "Destino";
    anim.animationStateName = c.estado;
    world().enter(o);
    frames(30, 0.05f);  // 1.5 s: not yet one full play
    EXPECT_EQ(escenaActiva(), "Inicio");
    // 42 frames in all make 2.1 s, just past the 2 s clip. The other two cases must still be in
    // "Inicio" by then.
    frames(12, 0.05f);
    EXPECT_EQ(escenaActiva(), c.sale ? "Destino" : "Inicio");
    TearDown();
  }
}

}  // namespace
}  // namespace savia::test
