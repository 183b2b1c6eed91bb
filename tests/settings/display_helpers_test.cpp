// The display and performance helpers: forced resolution, scene optimizer,
// frame counter, visibility blocker, still grass and water reflection.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "settings/desactivar_movimiento_pasto.h"
#include "settings/force_resolution169.h"
#include "settings/fps_display.h"
#include "settings/scene_optimizer.h"
#include "settings/settings_fixture.h"
#include "settings/visibility_blocker.h"
#include "settings/water_reflection.h"

namespace savia::test {
namespace {

// Adds nothing to SettingsTest; it gives the cases of all these helpers one common suite name.
class DisplayHelpersTest : public SettingsTest {};

// --- FPSDisplay ---------------------------------------------------------

TEST_F(DisplayHelpersTest, FrameCounterRoundsHalfRatesToEven) {
  // The rate is frames divided by the 2 s interval, and halves go to the even neighbour: 59 gives
  // 29.5 and 61 gives 30.5, both shown as 30, while 63 gives 31.5 and shows 32. Rounding halves up
  // would show 31 for 61 frames.
  struct Caso {
    int cuadros;
    const char* texto;
  };
  // Frame times exact in binary, so the frames add up to exactly 2 s.
  for (const Caso c : {Caso{59, "FPS: 30"}, {61, "FPS: 30"}, {60, "FPS: 30"}, {63, "FPS: 32"}}) {
    SCOPED_TRACE(c.cuadros);
    GameObject& o = world().createObject("Fps");
    FPSDisplay& fps = o.addComponent<FPSDisplay>();
    UiText& texto = world().createObject("Texto").addComponent<UiText>();
    fps.fpsUIText = handleOf(&texto);
    const float corto = 0.03125f;
    frames(c.cuadros - 1, corto);
    EXPECT_EQ(texto.text, "") << "not before the interval";
    // The last frame fills the interval up to 2 s. For 61 frames, 60 short ones make 1.875 s and
    // this one lasts 0.125 s.
    frames(1, 2.f - corto * static_cast<float>(c.cuadros - 1));
    EXPECT_EQ(fps.fpsText, c.texto);
    EXPECT_EQ(texto.text, c.texto);
    // Both counters go back to 0 after a result, so the next interval does not include these
    // frames.
    EXPECT_EQ(fps.frames, 0);
    EXPECT_EQ(fps.timer, 0);
    world().destroy(o);
    // A frame of no length lets the destruction take effect without adding time before the next
    // counter is created.
    frames(1, 0);
  }
}

TEST_F(DisplayHelpersTest, FrameCounterUsesUnscaledTime) {
  FPSDisplay& fps = world().createObject("Fps").addComponent<FPSDisplay>();
  world().setTimeScale(0);
  // Eight frames of 0.25 s fill the 2 s interval, and 8 / 2 = 4. With the time scale at 0, scaled
  // time would stand still and no text would ever appear.
  frames(8, 0.25f);
  EXPECT_EQ(fps.fpsText, "FPS: 4");
}

TEST_F(DisplayHelpersTest, AnIntervalOfZeroOrBelowShowsEachFramesRate) {
  // With such an interval each frame that has a length completes a measurement: 1 / 0.25 = 4, then
  // 1 / 0.5 = 2.
  for (float intervalo : {0.f, -1.f}) {
    SCOPED_TRACE(intervalo);
    GameObject& o = world().createObject("Fps");
    FPSDisplay& fps = o.addComponent<FPSDisplay>();
    fps.updateInterval = intervalo;
    frames(1, 0.25f);
    EXPECT_EQ(fps.fpsText, "FPS: 4");
    frames(1, 0.5f);
    EXPECT_EQ(fps.fpsText, "FPS: 2");
    frames(1, 0);  // a frame of no time has no rate: the last one stays, no infinity
    EXPECT_EQ(fps.fpsText, "FPS: 2");
    // The frame of no time is still in the count, hence 2 / 0.125 = 16; this frame alone would
    // give 8.
    frames(1, 0.125f);
    EXPECT_EQ(fps.fpsText, "FPS: 16") << "two frames over 0.125 s";
    world().destroy(o);
    frames(1, 0);
  }
}

TEST_F(DisplayHelpersTest, WithoutATextTheCounterIsAGreenLabel) {
  FPSDisplay& fps = world().createObject("Fps").addComponent<FPSDisplay>();
  fps.updateInterval = 0.5f;
  // Two frames of 0.25 s reach the shortened interval, and 2 / 0.5 = 4.
  frames(2, 0.25f);
  const auto& etiquetas = world().service<UiService>().labels();
  ASSERT_EQ(etiquetas.size(), 1u);
  EXPECT_EQ(etiquetas[0].text, "FPS: 4");
  EXPECT_EQ(etiquetas[0].fontSize, 30);
  EXPECT_EQ(etiquetas[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(etiquetas[0].rect.x, 10);
  EXPECT_EQ(etiquetas[0].rect.y, 10);
  EXPECT_EQ(etiquetas[0].rect.width, 200);
  EXPECT_EQ(etiquetas[0].rect.height, 50);
  // Assigning a text while the counter runs must move the output there, so the label has to
  // disappear with the next frame.
  fps.fpsUIText = handleOf(&world().createObject("Texto").addComponent<UiText>());
  frames(1);
  EXPECT_TRUE(world().service<UiService>().labels().empty());
}

// --- SceneOptimizer -----------------------------------------------------

TEST_F(DisplayHelpersTest, OptimizerCapsTheRateDropsQualityAndSwitchesFarHeavyObjects) {
  // Both settings start away from the values the optimizer is expected to set, so the checks below
  // cannot pass on untouched settings.
  quality().setVSyncCount(1);
  quality().setQualityLevel(2);
  GameObject& heroe = world().createObject("Heroe");
  GameObject& lejano = world().createObject("Heroe2");
  // This hero is about 500 units from each heavy object. An object must stay on when any hero is
  // near, so the distant one may not switch it off.
  lejano.transform().setPosition({0, 0, 500});
  struct Caso {
    const char* nombre;
    float x;
    bool activo;
  };
  // The limit of 100 units is inclusive: exactly 100 stays on and 100.5 goes off.
  const Caso casos[] = {{"justo a 100", 100, true}, {"a 100.5", 100.5f, false}, {"cerca", 3, true}};
  std::vector<GameObject*> pesados;
  GameObject& optimizador = world().createObject("Optimizador");
  SceneOptimizer& opt = optimizador.addComponent<SceneOptimizer>();
  // The empty handle between the two heroes must be skipped without ending the search.
  opt.jugadores = {handleOf(&heroe.transform()), {}, handleOf(&lejano.transform())};
  for (const Caso& c : casos) {
    GameObject& p = world().createObject(c.nombre);
    p.transform().setPosition({c.x, 0, 0});
    // Each object starts in the opposite state, so the expected one can only come from the
    // optimizer, which has to switch objects on as well as off.
    p.setActive(!c.activo);
    pesados.push_back(&p);
    opt.objetosPesados.push_back(handleOf(&p));
  }
  // An empty entry among the heavy objects must be tolerated too.
  opt.objetosPesados.push_back({});
  frames(1);
  EXPECT_EQ(quality().targetFrameRate(), 60);
  EXPECT_EQ(quality().vSyncCount(), 0);
  EXPECT_EQ(quality().qualityLevel(), 0);
  EXPECT_TRUE(quality().requested().qualityExpensiveChanges);
  for (std::size_t i = 0; i < pesados.size(); ++i) {
    SCOPED_TRACE(casos[i].nombre);
    EXPECT_EQ(pesados[i]->activeSelf(), casos[i].activo);
  }
}

TEST_F(DisplayHelpersTest, OptimizerWithNoHeroesLeavesHeavyObjectsAlone) {
  GameObject& encendido = world().createObject("Pesado");
  GameObject& apagado = world().createObject("PesadoApagado");
  apagado.setActive(false);
  apagado.transform().setPosition({1000, 0, 0});
  SceneOptimizer& opt = world().createObject("Optimizador").addComponent<SceneOptimizer>();
  // With both options off only the frame cap may change: vertical sync stays at 1 and the quality
  // level at the 2 set below.
  opt.desactivarVSync = false;
  opt.optimizarCalidad = false;
  opt.limiteFPS = 30;
  // One object is on and the other is off at 1000 units. Without heroes there is no distance to
  // judge by, so both must keep their state.
  opt.objetosPesados = {handleOf(&encendido), handleOf(&apagado)};
  quality().setQualityLevel(2);
  frames(1);
  EXPECT_TRUE(encendido.activeSelf());
  EXPECT_FALSE(apagado.activeSelf());
  EXPECT_EQ(quality().targetFrameRate(), 30);
  EXPECT_EQ(quality().vSyncCount(), 1);
  EXPECT_EQ(quality().qualityLevel(), 2);
}

TEST_F(DisplayHelpersTest, OneOptimizerSurvivesLoadsAndALaterOneDestroysItself) {
  const char* escena = R"({"objects": [{"name": "Optimizador", "components": [{"type": "SceneOptimizer"}]}]})";
  writeScene("Uno", escena);
  writeScene("Dos", escena);
  loadNow("Uno");
  frames(1);
  SceneOptimizer* primero = SceneOptimizer::instance(world());
  ASSERT_NE(primero, nullptr);
  // A marker value: a second start would overwrite it with the default cap of 60.
  quality().setTargetFrameRate(144);
  loadNow("Dos");
  // Gives the duplicate from the second scene time to start, and its destruction time to take
  // effect, before objects are counted.
  frames(2);
  EXPECT_EQ(SceneOptimizer::instance(world()), primero);
  EXPECT_EQ(world().findAll("Optimizador", true).size(), 1u);
  EXPECT_EQ(quality().targetFrameRate(), 144) << "once per run: the survivor does not start again";
}

// --- ForceResolution169 -------------------------------------------------

TEST_F(DisplayHelpersTest, ForcedResolutionIsRequestedTenTimesAfterEachLoad) {
  const char* escena = R"({"objects": [{"name": "Resolucion", "components": [{"type": "ForceResolution169"}]}]})";
  writeScene("Uno", escena);
  writeScene("Dos", escena);
  loadNow("Uno");
  // 30 frames of 0.05 s are 1.5 s, enough for ten requests spaced 0.1 s apart. The first series is
  // therefore over before the history is cleared, and what follows belongs to the second load
  // alone.
  frames(30, 0.05f);
  quality().clearHistory();
  loadNow("Dos");
  // 2 s is twice what the series needs, so requests beyond the tenth would show up. A second
  // active component would bring the count to 20.
  frames(40, 0.05f);
  const auto pedidos = quality().historyOf("resolution");
  ASSERT_EQ(pedidos.size(), 10u) << "one survivor, restarted once by the load";
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    EXPECT_EQ(pedidos[i].value, "1024x576 FullScreenWindow");
    if (i > 0) {
      EXPECT_NEAR(pedidos[i].unscaledTime - pedidos[i - 1].unscaledTime, 0.1, 1e-4);
    }
  }
  EXPECT_EQ(world().findAll("Resolucion", true).size(), 1u);
  EXPECT_EQ(quality().screenWidth(), 1024);
}

TEST_F(DisplayHelpersTest, ForcedResolutionBeatsTheStoredOneAndHonoursWindowed) {
  writeScene("Menu", R"({"objects": [
    {"name": "Menu", "components": [{"type": "GraphicsSettingsManager"}]},
    {"name": "Resolucion", "components": [{"type": "ForceResolution169", "fields": {"pantallaCompleta": false}}]}]})");
  loadNow("Menu");
  frames(30, 0.05f);
  // The last entry decides, whatever the settings manager in the same scene requested before. The
  // size is 16:9, as 1024 * 9 / 16 = 576.
  EXPECT_EQ(quality().historyOf("resolution").back().value, "1024x576 Windowed");
  EXPECT_EQ(quality().screenWidth(), 1024);
  EXPECT_EQ(quality().screenHeight(), 576);
}

// --- VisibilityBlocker --------------------------------------------------

TEST_F(DisplayHelpersTest, ARendererHidesWhileSomethingBlocksTheView) {
  world().layers().set(9, "Muros");
  GameObject& camara = world().createObject("Camara");
  Camera& cam = camara.addComponent<Camera>();
  GameObject& objeto = world().createObject("Objeto");
  objeto.transform().setPosition({0, 0, 10});
  Renderer& rend = objeto.addComponent<Renderer>();
  objeto.addComponent<BoxCollider>();
  objeto.setLayer(9);
  VisibilityBlocker& bloqueador = objeto.addComponent<VisibilityBlocker>();
  bloqueador.cam = handleOf(&cam);
  bloqueador.obstructionMask = LayerMask::of(9);
  // The wall stands halfway between the camera and the object, on the same line. Both carry layer
  // 9, so the mask cannot keep the object's own collider out of the test; the final check covers
  // that.
  GameObject& muro = world().createObject("Muro");
  muro.transform().setPosition({0, 0, 5});
  muro.addComponent<BoxCollider>();
  muro.setLayer(9);
  const float dt = 0.0625f;  // exact in binary: the fourth frame reaches 0.2 s
  frames(3, dt);
  EXPECT_TRUE(rend.enabled()) << "no check before 0.2 s";
  frames(1, dt);
  EXPECT_FALSE(rend.enabled());
  // The timer starts again from 0 at a check. The last one came at 0.25 s; if the extra 0.05 s
  // were carried over, the third frame would reach 0.2375 s and check too early.
  muro.transform().setPosition({50, 0, 5});
  frames(3, dt);
  EXPECT_FALSE(rend.enabled()) << "between checks it keeps its state";
  frames(1, dt);
  EXPECT_TRUE(rend.enabled()) << "the object itself does not block";
}

TEST_F(DisplayHelpersTest, ABlockerWithoutARendererReportsItAndDoesNothing) {
  GameObject& objeto = world().createObject("SinRenderer");
  objeto.addComponent<VisibilityBlocker>();
  // Twenty frames and a single message: the missing renderer is reported once and not per frame.
  frames(20);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "VisibilityBlocker en \"SinRenderer\""), 1);
}

// --- DesactivarMovimientoPasto ------------------------------------------

TEST_F(DisplayHelpersTest, StillGrassStopsTheWindOfItsTerrain) {
  GameObject& o = world().createObject("Pasto");
  Terrain& t = o.addComponent<Terrain>();
  o.addComponent<DesactivarMovimientoPasto>();
  // The component must also cope with an object that has no Terrain.
  world().createObject("Nada").addComponent<DesactivarMovimientoPasto>();
  frames(1);
  EXPECT_EQ(t.wavingGrassStrength, 0);
  EXPECT_EQ(t.wavingGrassSpeed, 0);
  EXPECT_EQ(t.wavingGrassAmount, 0);
}

// --- WaterReflection ----------------------------------------------------

TEST_F(DisplayHelpersTest, TheReflectionCameraIsMirroredBelowThePlane) {
  GameObject& principal = world().createObject("Principal");
  principal.setTag("MainCamera");
  Camera& camPrincipal = principal.addComponent<Camera>();
  camPrincipal.fieldOfView = 45;
  principal.transform().setPosition({1, 5, -10});
  // The camera looks down at an angle, so its forward and up vectors both have a y part whose sign
  // can be seen to flip.
  principal.transform().lookAt({1, 0, 0});
  GameObject& plano = world().createObject("Agua");
  plano.transform().setPosition({0, 1, 0});
  GameObject& reflejo = world().createObject("Reflejo");
  Camera& camReflejo = reflejo.addComponent<Camera>();
  camReflejo.reflection = true;
  WaterReflection& agua = reflejo.addComponent<WaterReflection>();
  agua.reflectionPlane = handleOf(&plano.transform());
  agua.verticalOffset = 0.5f;
  agua.outputTexture = RenderTexture::create(128, 64, "Reflejo");
  agua.copyCameraParamerers = true;
  // Called directly, before any frame: it makes the component ready, copies the camera values once
  // and hands the texture to the reflection camera. The 45 degree field of view set above shows
  // that the copy took place.
  agua.Validate();
  EXPECT_TRUE(agua.isReady);
  EXPECT_FALSE(agua.copyCameraParamerers) << "copied once";
  EXPECT_EQ(camReflejo.fieldOfView, 45);
  EXPECT_EQ(camReflejo.targetTexture.get(), agua.outputTexture.get());
  // The copy must not clear this flag, which belongs to the reflection camera and was never set on
  // the main one.
  EXPECT_TRUE(camReflejo.reflection);
  frames(1);
  // Raised to 5.5, i.e. 4.5 above the plane at y = 1: mirrored 4.5 below it.
  const glm::vec3 p = reflejo.transform().position();
  // The plane is horizontal, so x and z stay and only the height is mirrored: 2 * 1 - 5.5 = -3.5.
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, -3.5f, 1e-4);
  EXPECT_NEAR(p.z, -10, 1e-4);
  const glm::vec3 f = principal.transform().forward();
  const glm::vec3 fr = reflejo.transform().forward();
  EXPECT_NEAR(fr.x, f.x, 1e-4);
  // Directions are mirrored by negating y. The offset and the plane's height affect the position
  // only.
  EXPECT_NEAR(fr.y, -f.y, 1e-4);
  EXPECT_NEAR(fr.z, f.z, 1e-4);
  const glm::vec3 u = principal.transform().up();
  const glm::vec3 ur = reflejo.transform().up();
  EXPECT_NEAR(ur.x, u.x, 1e-4) << "up is mirrored as well";
  EXPECT_NEAR(ur.y, -u.y, 1e-4);
  EXPECT_NEAR(ur.z, u.z, 1e-4);
}

TEST_F(DisplayHelpersTest, AReflectionWithoutAMainCameraDoesNothing) {
  GameObject& plano = world().createObject("Agua");
  GameObject& reflejo = world().createObject("Reflejo");
  reflejo.transform().setPosition({3, 3, 3});
  Camera& camReflejo = reflejo.addComponent<Camera>();
  camReflejo.reflection = true;
  WaterReflection& agua = reflejo.addComponent<WaterReflection>();
  agua.reflectionPlane = handleOf(&plano.transform());
  agua.copyCameraParamerers = true;
  // No camera is tagged MainCamera, so these frames must leave the component unready, the copy
  // request pending and the object where it was placed.
  frames(3);
  EXPECT_FALSE(agua.isReady);
  EXPECT_TRUE(agua.copyCameraParamerers) << "nothing to copy from";
  EXPECT_EQ(reflejo.transform().position(), glm::vec3(3, 3, 3));
}

}  // namespace
}  // namespace savia::test
