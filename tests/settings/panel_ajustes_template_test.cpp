// The settings panel template, as a scene instance of it.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/graphics_settings_manager.h"
#include "settings/valor_de_preferencia.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Loads a scene whose single object is an instance of the template, so names, references and
// defaults come from the template file and not from the test.
class PanelAjustesTemplateTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    const auto file = tempDir() / "Escena.json";
    std::ofstream(file) << R"({"objects": [{"name": "Ajustes", "template": "templates/ui/PanelAjustes.json"}]})";
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow(file.string()));
    // A log entry above Info fails the test at this stage, so a loading problem is reported with
    // its own text before later checks stumble over it.
    for (const auto& line : world().log().captured())
      if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
    menu = world().find("Ajustes")->getComponent<GraphicsSettingsManager>();
    ASSERT_NE(menu, nullptr);
    // The first frame closes the panel and fills in the resolution text, the state in which each
    // test begins.
    frames(1);
  }
  GraphicsSettingsManager* menu = nullptr;
};

TEST_F(PanelAjustesTemplateTest, EveryReferenceOfTheMenuIsSet) {
  using GSM = GraphicsSettingsManager;
  // Goes through the handles by pointer to member; an unset handle converts to false.
  for (auto campo : {&GSM::botonAbrirMenu, &GSM::botonSubirTextura, &GSM::botonBajarTextura,
                     &GSM::botonAlternarSombras, &GSM::botonSubirCesped, &GSM::botonBajarCesped,
                     &GSM::botonAlternarArboles, &GSM::botonAlternarArbusto, &GSM::botonSubirResolucion,
                     &GSM::botonBajarResolucion, &GSM::botonSubirSensibilidadNormal,
                     &GSM::botonBajarSensibilidadNormal, &GSM::botonSubirSensibilidadZoom,
                     &GSM::botonBajarSensibilidadZoom, &GSM::botonVolver, &GSM::botonReiniciar,
                     &GSM::botonMenuPrincipal})
    EXPECT_TRUE(menu->*campo);
  EXPECT_TRUE(menu->panelAjustes);
  EXPECT_TRUE(menu->textoResolucion);
  EXPECT_TRUE(menu->textoSensibilidadNormal);
  EXPECT_TRUE(menu->textoSensibilidadZoom);
  // Nine entries match the index range 0 to 8 that the resolution steps are held to.
  EXPECT_EQ(menu->resoluciones.size(), 9u);
}

TEST_F(PanelAjustesTemplateTest, ItsButtonsDriveTheMenu) {
  Prefs& prefs = world().service<PrefsService>();
  EXPECT_FALSE(menu->panelAjustes->activeSelf());
  EXPECT_EQ(menu->textoResolucion->text, "1400x630");
  // The panel has to be opened first, because buttons on inactive objects cannot be clicked. The
  // steps then start from the loaded values: texture 4 to 3, sensitivity 400 to 410, resolution
  // index 5 to 4.
  ASSERT_TRUE(menu->botonAbrirMenu->click());
  EXPECT_TRUE(menu->panelAjustes->activeSelf());
  EXPECT_EQ(world().timeScale(), 0);
  ASSERT_TRUE(menu->botonSubirTextura->click());
  EXPECT_EQ(prefs.getInt(GraphicsSettingsManager::CalidadTexturasKey), 3);
  ASSERT_TRUE(menu->botonSubirSensibilidadNormal->click());
  EXPECT_EQ(menu->textoSensibilidadNormal->text, "410");
  ASSERT_TRUE(menu->botonBajarResolucion->click());
  EXPECT_EQ(menu->textoResolucion->text, "1200x540");
  ASSERT_TRUE(menu->botonVolver->click());
  EXPECT_FALSE(menu->panelAjustes->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
}

// Every "-"/"+" pair and toggle shows what it set: the value next to the
// steps, the state on the toggle itself.
TEST_F(PanelAjustesTemplateTest, EachSettingShowsItsValueOnThePanel) {
  // Finds the label by its preference key, inactive objects included. A missing label and a label
  // without a text return different strings, so a failed comparison tells which one it was.
  auto textoDe = [&](const char* nombre) -> std::string {
    for (ValorDePreferencia* v : world().findObjectsOfType<ValorDePreferencia>(true))
      if (v->clave == nombre) return v->texto ? v->texto->text : "(sin texto)";
    return "(no está)";
  };
  using GSM = GraphicsSettingsManager;
  Prefs& prefs = world().service<PrefsService>();
  ASSERT_TRUE(menu->botonAbrirMenu->click());
  // Labels catch up with the preferences during a frame, so one is run after opening and after
  // each change.
  frames(1);
  struct Paso {
    Handle<UiButton> GSM::*boton;
    std::string_view clave;
    std::string antes, despues;
  } pasos[] = {
      {&GSM::botonSubirTextura, GSM::CalidadTexturasKey, "Baja", "Media"},
      {&GSM::botonSubirCesped, GSM::DensidadCespedKey, "Nada", "Poco"},
      {&GSM::botonAlternarSombras, GSM::SombrasActivadasKey, "Sin sombras", "Con sombras"},
      {&GSM::botonAlternarArboles, GSM::ArbolesHighLowKey, "Árboles bajos", "Árboles altos"},
      {&GSM::botonAlternarArbusto, GSM::ArbustoActivadoKey, "Sin arbustos", "Con arbustos"},
  };
  for (const Paso& p : pasos) {
    // Copied into a string because a string_view need not end in a null character, which textoDe's
    // const char* argument requires.
    const std::string clave(p.clave);
    SCOPED_TRACE(clave);
    EXPECT_EQ(textoDe(clave.c_str()), p.antes);
    ASSERT_TRUE((menu->*p.boton)->click());
    frames(1);
    EXPECT_EQ(textoDe(clave.c_str()), p.despues) << "stored " << prefs.getInt(clave);
  }
  // A stored value with no label of its own reads as the number.
  prefs.setInt(GSM::DensidadCespedKey, 9);
  // The 9 was written directly, without a click, so the label must pick it up from the preference
  // itself.
  frames(1);
  EXPECT_EQ(textoDe("DensidadCesped"), "9");
}

}  // namespace
}  // namespace savia::test
