/*
 * Exercises GraphicsApplier, which turns stored preferences into texture, grass, shadow,
 * resolution, vegetation and camera settings. Its functions take the world, and the initialized
 * state, the resolution list and the runner are kept per world. The first Initialize stores the
 * list and the optional runner, applies the preferences and starts listening to scene loads, so
 * that later single loads apply them again. The cases write preferences, then initialize or call
 * one step, and read the outcome from the quality settings, the scene objects and the captured
 * log.
 */
#include "settings/graphics_applier.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/light.h"
#include "platform/render/terrain.h"
#include "settings/settings_fixture.h"

namespace savia::test {
namespace {

// Something for the shadow routine to run on, as the menu is in the game.
class CorredorDeRutinas : public Component {
  SAVIA_COMPONENT(CorredorDeRutinas)
};
SAVIA_REGISTER(CorredorDeRutinas)

const std::vector<CustomResolution> kDos{{640, 360}, {1280, 720}};

class GraphicsApplierTest : public SettingsTest {
 public:
  // Creates the runner on first use and returns the same component afterwards, so a case can
  // compare addresses. Once its object is destroyed the handle reads empty and a further call
  // would create a new runner, so a case that needs it gone must not call this again.
  Component& corredor() {
    if (!corredor_) corredor_ = handleOf(&world().createObject("Corredor").addComponent<CorredorDeRutinas>());
    return *corredor_;
  }
  Handle<CorredorDeRutinas> corredor_;
};

TEST_F(GraphicsApplierTest, NothingIsAppliedBeforeTheFirstMenu) {
  prefs().setInt(GraphicsApplier::CalidadTexturasKey, 4);
  prefs().setInt(GraphicsApplier::ArbolesHighLowKey, 0);
  writeScene("Batalla", R"({"objects": [
    {"name": "ArbolesHigh"}, {"name": "Pasto", "components": [{"type": "Terrain"}]}]})");
  loadNow("Batalla");
  frames(2);
  // The stored values ask for level 4 textures and the low trees, and a scene has been loaded.
  // Nothing may change all the same, as Initialize has not run in this world.
  EXPECT_FALSE(GraphicsApplier::isInitialized(world()));
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 0);
  EXPECT_TRUE(world().find("ArbolesHigh")->activeSelf());
  EXPECT_EQ(world().find("Pasto")->getComponent<Terrain>()->detailObjectDensity, 1);
  EXPECT_EQ(countLog("[GraphicsApplier]"), 0);
}

TEST_F(GraphicsApplierTest, TheFirstInitializeOfTheRunWins) {
  GraphicsApplier::Initialize(world(), kDos, corredor());
  // Neither this call nor the one with another runner may change anything: the list keeps its two
  // entries and the first runner stays.
  GraphicsApplier::Initialize(world(), {{100, 100}});
  Component& otro = world().createObject("Otro").addComponent<CorredorDeRutinas>();
  GraphicsApplier::Initialize(world(), {{200, 200}}, otro);
  ASSERT_EQ(GraphicsApplier::cachedResolutions(world()).size(), 2u);
  EXPECT_EQ(GraphicsApplier::cachedResolutions(world())[1].width, 1280);
  EXPECT_EQ(GraphicsApplier::runner(world()), &corredor());
  EXPECT_EQ(countLog("[GraphicsApplier] Sistema de persistencia inicializado."), 1);
  EXPECT_EQ(countLog("(Sin Runner)"), 0);
  // Scene loads are heard once, not once per call.
  writeScene("Vacia", R"({"objects": []})");
  // Had each of the three calls subscribed to scene loads, this message would be logged three
  // times.
  loadNow("Vacia");
  EXPECT_EQ(countLog("[GraphicsApplier] Escena cargada: Vacia. Aplicando configuración persistente."), 1);
}

TEST_F(GraphicsApplierTest, EachWorldHasItsOwnApplier) {
  GraphicsApplier::Initialize(world(), kDos);
  EXPECT_EQ(countLog("[GraphicsApplier] Sistema de persistencia inicializado (Sin Runner)."), 1);
  WorldOptions o = options();
  // A folder of its own keeps the second world from sharing stored preferences with the first.
  o.prefsDir = tempDir() / "otra";
  World otro(o);
  otro.log().setConsole(false);
  EXPECT_TRUE(GraphicsApplier::isInitialized(world()));
  EXPECT_FALSE(GraphicsApplier::isInitialized(otro));
  EXPECT_TRUE(GraphicsApplier::cachedResolutions(otro).empty());
}

TEST_F(GraphicsApplierTest, TextureLevelBecomesTheMipmapLimitWithinItsRange) {
  struct Caso {
    int guardado;
    int limite;
  };
  GraphicsApplier::Initialize(world(), {});
  // The limit is the level minus 1, held between 0 and 3: level 2 gives 1, 9 is cut to 3, and 0
  // and -5 both give 0.
  for (const Caso c : {Caso{1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 3}, {0, 0}, {-5, 0}}) {
    SCOPED_TRACE(c.guardado);
    prefs().setInt(GraphicsApplier::CalidadTexturasKey, c.guardado);
    GraphicsApplier::AplicarConfiguracionCompleta(world());
    EXPECT_EQ(quality().globalTextureMipmapLimit(), c.limite);
  }
  // The last stored value, -5, left the limit at 0, so the 3 expected next can only come from the
  // default for an absent key.
  prefs().deleteKey(GraphicsApplier::CalidadTexturasKey);
  GraphicsApplier::AplicarConfiguracionCompleta(world());
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 3) << "absent key reads as level 4";
}

TEST_F(GraphicsApplierTest, GrassLevelSetsTheScaleAndEveryActiveTerrain) {
  struct Caso {
    int nivel;
    float densidad;
    float distancia;
  };
  Terrain& terreno = world().createObject("Pasto").addComponent<Terrain>();
  GameObject& oculto = world().createObject("PastoOculto");
  Terrain& terrenoOculto = oculto.addComponent<Terrain>();
  oculto.setActive(false);
  // Density is the level divided by 3 and distance is 30 per level, so level 2 gives 2/3 and 60.
  // The global scale takes the level itself.
  for (const Caso c : {Caso{0, 0, 0}, {1, 1.f / 3, 30}, {2, 2.f / 3, 60}, {3, 1, 90}}) {
    SCOPED_TRACE(c.nivel);
    GraphicsApplier::AplicarDensidadCesped(world(), c.nivel);
    EXPECT_EQ(quality().terrainDetailDensityScale(), static_cast<float>(c.nivel));
    EXPECT_FLOAT_EQ(terreno.detailObjectDensity, c.densidad);
    EXPECT_FLOAT_EQ(terreno.detailObjectDistance, c.distancia);
  }
  // The hidden terrain still has its starting values of 1 and 80, untouched by four levels.
  EXPECT_EQ(terrenoOculto.detailObjectDensity, 1) << "only active terrains";
  EXPECT_EQ(terrenoOculto.detailObjectDistance, 80);
}

TEST_F(GraphicsApplierTest, ATerrainAlreadyAtTheDensityKeepsItsDistance) {
  Terrain& terreno = world().createObject("Pasto").addComponent<Terrain>();
  terreno.detailObjectDensity = 1;
  terreno.detailObjectDistance = 55;
  // Level 3 means density 1, which this terrain already has, so it is skipped as a whole and its
  // distance is not set to 90. The global scale is set regardless.
  GraphicsApplier::AplicarDensidadCesped(world(), 3);
  EXPECT_EQ(terreno.detailObjectDistance, 55);
  EXPECT_EQ(quality().terrainDetailDensityScale(), 3);
}

TEST_F(GraphicsApplierTest, ShadowsOnTheRunnerSetQualityThenLightsOneFrameLaterAndFlush) {
  Light& luz = world().createObject("Sol").addComponent<Light>();
  GameObject& apagada = world().createObject("LuzApagada");
  Light& luzInactiva = apagada.addComponent<Light>();
  apagada.setActive(false);
  prefs().setInt(GraphicsApplier::SombrasActivadasKey, 1);
  GraphicsApplier::Initialize(world(), {}, corredor());
  // The quality setting changes within the call, while the lights are left to a routine on the
  // runner.
  EXPECT_EQ(quality().shadows(), ShadowQuality::All);
  EXPECT_EQ(luz.shadows, LightShadows::None) << "lights wait one frame";
  EXPECT_EQ(storedOnDisk(GraphicsApplier::SombrasActivadasKey), -12345) << "not flushed yet";
  // By the end of these frames the routine has switched the active light and written the
  // preferences to disk.
  frames(2);
  EXPECT_EQ(luz.shadows, LightShadows::Soft);
  EXPECT_EQ(luzInactiva.shadows, LightShadows::None) << "only active lights";
  EXPECT_EQ(storedOnDisk(GraphicsApplier::SombrasActivadasKey), 1);
  EXPECT_EQ(countLog("[GraphicsApplier] Sombras alternadas a: True."), 1);

  // The way back to no shadows takes the same two steps: the quality setting at once, the light
  // through the routine.
  prefs().setInt(GraphicsApplier::SombrasActivadasKey, 0);
  GraphicsApplier::AplicarConfiguracionCompleta(world());
  EXPECT_EQ(quality().shadows(), ShadowQuality::Disable);
  frames(2);
  EXPECT_EQ(luz.shadows, LightShadows::None);
  EXPECT_EQ(countLog("[GraphicsApplier] Sombras alternadas a: False."), 1);
}

TEST_F(GraphicsApplierTest, WithoutItsRunnerShadowsOnlySetTheQualitySetting) {
  Light& luz = world().createObject("Sol").addComponent<Light>();
  luz.shadows = LightShadows::Hard;
  prefs().setInt(GraphicsApplier::SombrasActivadasKey, 1);
  GraphicsApplier::Initialize(world(), {}, corredor());
  // Reaches the object through the handle itself, and corredor() is not called afterwards, so that
  // no new runner appears.
  world().destroy(corredor_->gameObject());
  frames(3);
  ASSERT_EQ(GraphicsApplier::runner(world()), nullptr) << "the runner reads empty once gone";
  // Set to Hard again, a value the routine has not been seen to write, so that any later change to
  // the light would be noticed.
  luz.shadows = LightShadows::Hard;
  // HardOnly is neither the on nor the off result, so reading All afterwards proves that this
  // apply wrote the setting.
  quality().setShadows(ShadowQuality::HardOnly);
  GraphicsApplier::AplicarConfiguracionCompleta(world());
  frames(2);
  EXPECT_EQ(quality().shadows(), ShadowQuality::All);
  EXPECT_EQ(luz.shadows, LightShadows::Hard) << "lights are left alone";
}

TEST_F(GraphicsApplierTest, AHiddenRunnerFallsBackToTheQualitySetting) {
  prefs().setInt(GraphicsApplier::SombrasActivadasKey, 1);
  GraphicsApplier::Initialize(world(), {}, corredor());
  frames(2);
  // The runner still exists but is inactive, so no routine is to be started on it. The setting
  // must still go from All to Disable, without a warning about the routine.
  corredor().gameObject().setActive(false);
  prefs().setInt(GraphicsApplier::SombrasActivadasKey, 0);
  GraphicsApplier::AplicarConfiguracionCompleta(world());
  EXPECT_EQ(quality().shadows(), ShadowQuality::Disable);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "rutina"), 0);
}

TEST_F(GraphicsApplierTest, ResolutionIndexInsideTheListSetsItBorderlessAndShowsIt) {
  UiText& texto = world().createObject("Texto").addComponent<UiText>();
  texto.text = "antes";
  const std::vector<CustomResolution> lista{{400, 180}, {1400, 630}};
  // The list has two entries, so 2 is the first index past the end and -1 lies before the start.
  // An index outside the list makes no request and leaves the text alone.
  for (int fuera : {42, 2, -1}) {
    SCOPED_TRACE(fuera);
    GraphicsApplier::AplicarResolucion(world(), lista, fuera, &texto);
    EXPECT_TRUE(quality().historyOf("resolution").empty());
    EXPECT_EQ(texto.text, "antes");
  }
  GraphicsApplier::AplicarResolucion(world(), lista, 1, &texto);
  EXPECT_EQ(texto.text, "1400x630");
  EXPECT_EQ(quality().requested().fullScreenMode, FullScreenMode::FullScreenWindow);
  // The request and the text are there at once; the screen size is read only after a frame.
  frames(1);
  EXPECT_EQ(quality().screenWidth(), 1400);
  EXPECT_EQ(quality().screenHeight(), 630);
  GraphicsApplier::AplicarResolucion(world(), lista, 0, nullptr);  // no text is fine
  EXPECT_EQ(quality().historyOf("resolution").back().value, "400x180 FullScreenWindow");
}

TEST_F(GraphicsApplierTest, FullApplyUsesTheStoredResolutionOnlyWithAList) {
  prefs().setInt(GraphicsApplier::ResolucionIndexKey, 1);
  // Index 1 is stored, but an empty list has no entry for it, so no resolution may be requested.
  GraphicsApplier::Initialize(world(), {});
  EXPECT_TRUE(quality().historyOf("resolution").empty());
  WorldOptions o = options();
  World otro(o);
  otro.log().setConsole(false);
  otro.service<PrefsService>().setInt(GraphicsApplier::ResolucionIndexKey, 1);
  // This is another world, so the call above does not count as its first one. Index 1 of this list
  // is 1280x720.
  GraphicsApplier::Initialize(otro, kDos);
  ASSERT_EQ(otro.service<QualitySettings>().historyOf("resolution").size(), 1u);
  EXPECT_EQ(otro.service<QualitySettings>().historyOf("resolution")[0].value, "1280x720 FullScreenWindow");
}

TEST_F(GraphicsApplierTest, TreesAndBushesFollowTheirKeysByExactNameIncludingInactive) {
  struct Caso {
    int arboles, arbusto;
    bool high, low, bush;
  };
  GameObject& grupo = world().createObject("Vegetacion");
  // Placed under a parent, so the lookup has to search below the root objects.
  GameObject& high = world().createObject("ArbolesHigh", &grupo.transform());
  GameObject& low = world().createObject("ArbolesLow");
  GameObject& arbusto = world().createObject("Arbusto");
  // Shares the beginning of its name with "Arbusto" and must never be switched, which shows that
  // names are compared whole.
  GameObject& parecido = world().createObject("ArbustoGrande");
  // The steps for trees and bushes receive their lookup as an argument; the applier's own lookup
  // is passed in here.
  const auto buscar = [this](std::string_view n) { return GraphicsApplier::FindObjectIncludingInactive(world(), n); };
  // Only the value 1 means high trees or a visible bush. The 2 behaves like 0, and the two tree
  // groups are always in opposite states.
  for (const Caso c : {Caso{0, 0, false, true, false}, {1, 1, true, false, true}, {2, 2, false, true, false},
                       {1, 0, true, false, false}}) {
    // Packs both values into one number for the trace: trees 1 and bush 0 read as 10.
    SCOPED_TRACE(c.arboles * 10 + c.arbusto);
    prefs().setInt(GraphicsApplier::ArbolesHighLowKey, c.arboles);
    prefs().setInt(GraphicsApplier::ArbustoActivadoKey, c.arbusto);
    GraphicsApplier::AplicarEstadoArboles(world(), GraphicsApplier::ArbolesHighLowKey, buscar);
    GraphicsApplier::AplicarEstadoArbusto(world(), GraphicsApplier::ArbustoActivadoKey, buscar);
    EXPECT_EQ(high.activeSelf(), c.high);
    EXPECT_EQ(low.activeSelf(), c.low);
    EXPECT_EQ(arbusto.activeSelf(), c.bush);
    EXPECT_TRUE(parecido.activeSelf());
  }
  // The last pass left the bush off, so seeing it on again proves that its absent key reads as 1.
  prefs().deleteKey(GraphicsApplier::ArbolesHighLowKey);
  prefs().deleteKey(GraphicsApplier::ArbustoActivadoKey);
  GraphicsApplier::AplicarEstadoArboles(world(), GraphicsApplier::ArbolesHighLowKey, buscar);
  GraphicsApplier::AplicarEstadoArbusto(world(), GraphicsApplier::ArbustoActivadoKey, buscar);
  EXPECT_TRUE(high.activeSelf()) << "absent keys read as 1";
  EXPECT_FALSE(low.activeSelf());
  EXPECT_TRUE(arbusto.activeSelf());
}

TEST_F(GraphicsApplierTest, MissingGroupsAreSkippedAndLookupFindsNoTemplates) {
  GameObject& plantilla = world().createDetached("ArbolesHigh");
  // A prototype is no scene object. If the lookup returned it, switching the trees would alter the
  // template itself.
  world().keepAsPrototype(plantilla);
  EXPECT_EQ(GraphicsApplier::FindObjectIncludingInactive(world(), "ArbolesHigh"), nullptr);
  EXPECT_EQ(GraphicsApplier::FindObjectIncludingInactive(world(), ""), nullptr);
  // A stored 0 turns the high trees off, so the template staying active shows that it was not
  // found and switched.
  prefs().setInt(GraphicsApplier::ArbolesHighLowKey, 0);
  GraphicsApplier::Initialize(world(), {});  // applies with nothing to switch
  EXPECT_TRUE(plantilla.activeSelf());
}

TEST_F(GraphicsApplierTest, EveryLookCameraReloadsItsSensitivitiesEvenWhenInactive) {
  GameObject& activa = world().createObject("CamaraA");
  CameraLookInput& a = activa.addComponent<CameraLookInput>();
  GameObject& padre = world().createObject("HeroeCaido");
  GameObject& inactiva = world().createObject("CamaraB", &padre.transform());
  CameraLookInput& b = inactiva.addComponent<CameraLookInput>();
  // Camera B becomes inactive through its parent while its own flag stays on; the reload has to
  // reach it in that state.
  padre.setActive(false);
  prefs().setInt(GraphicsApplier::SensibilidadNormalKey, 700);
  prefs().setInt(GraphicsApplier::SensibilidadZoomKey, 120);
  GraphicsApplier::AplicarSensibilidadGlobalmente(world());
  // A stored integer is a hundredth of the sensitivity: 700 becomes 7 and 120 becomes 1.2.
  for (CameraLookInput* c : {&a, &b}) {
    EXPECT_FLOAT_EQ(c->actualNormalSensitivity, 7);
    EXPECT_FLOAT_EQ(c->actualZoomSensitivity, 1.2f);
  }
  EXPECT_EQ(countLog("[GraphicsApplier] Sensibilidad actualizada en tiempo real a 2 scripts de cámara."), 1);
  // Once active, the camera takes part in a frame, and that must not bring back an older
  // sensitivity.
  padre.setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(b.actualNormalSensitivity, 7) << "still the new value once active";
}

TEST_F(GraphicsApplierTest, SensitivityTextsShowTheStoredIntegers) {
  UiText& normal = world().createObject("Normal").addComponent<UiText>();
  UiText& zoom = world().createObject("Zoom").addComponent<UiText>();
  // No key is stored yet, so the defaults 400 and 300 appear. The texts show the integers as
  // stored, not divided by 100 as the cameras use them.
  GraphicsApplier::AplicarSensibilidad(world(), &normal, &zoom);
  EXPECT_EQ(normal.text, "400");
  EXPECT_EQ(zoom.text, "300");
  prefs().setInt(GraphicsApplier::SensibilidadNormalKey, 50);
  // A missing text is skipped, and the zoom text keeps what the call before wrote.
  GraphicsApplier::AplicarSensibilidad(world(), &normal, nullptr);
  EXPECT_EQ(normal.text, "50");
  EXPECT_EQ(zoom.text, "300");
}

TEST_F(GraphicsApplierTest, SingleLoadsReapplyAndAdditiveLoadsDoNot) {
  GraphicsApplier::Initialize(world(), {});
  writeScene("Batalla", R"({"objects": [{"name": "ArbolesHigh"}, {"name": "ArbolesLow"}]})");
  writeScene("Extra", R"({"objects": [{"name": "Arbusto"}]})");
  // Written after Initialize, so the values can take effect only through the scene load that
  // follows.
  prefs().setInt(GraphicsApplier::ArbolesHighLowKey, 0);
  prefs().setInt(GraphicsApplier::ArbustoActivadoKey, 0);
  prefs().setInt(GraphicsApplier::CalidadTexturasKey, 2);
  loadNow("Batalla");
  EXPECT_EQ(countLog("[GraphicsApplier] Escena cargada: Batalla. Aplicando configuración persistente."), 1);
  EXPECT_FALSE(world().find("ArbolesHigh", true)->activeSelf());
  EXPECT_TRUE(world().find("ArbolesLow", true)->activeSelf());
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 1);

  // Level 4 would raise the limit to 3. That it stays at 1 after the next load, with the bush
  // still visible despite its stored 0, shows that the additive load applied nothing.
  prefs().setInt(GraphicsApplier::CalidadTexturasKey, 4);
  loadNow("Extra", LoadSceneMode::Additive);
  EXPECT_TRUE(world().find("Arbusto", true)->activeSelf()) << "an additive load applies nothing";
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 1);
  EXPECT_EQ(countLog("Escena cargada: Extra"), 0);
}

}  // namespace
}  // namespace savia::test
