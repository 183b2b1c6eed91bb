// The settings panel template, as a scene instance of it.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/graphics_settings_manager.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class PanelAjustesTemplateTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    const auto file = tempDir() / "Escena.json";
    std::ofstream(file) << R"({"objects": [{"name": "Ajustes", "template": "templates/ui/PanelAjustes.json"}]})";
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow(file.string()));
    for (const auto& line : world().log().captured())
      if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
    menu = world().find("Ajustes")->getComponent<GraphicsSettingsManager>();
    ASSERT_NE(menu, nullptr);
    frames(1);
  }
  GraphicsSettingsManager* menu = nullptr;
};

TEST_F(PanelAjustesTemplateTest, EveryReferenceOfTheMenuIsSet) {
  using GSM = GraphicsSettingsManager;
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
  EXPECT_EQ(menu->resoluciones.size(), 9u);
}

TEST_F(PanelAjustesTemplateTest, ItsButtonsDriveTheMenu) {
  Prefs& prefs = world().service<PrefsService>();
  EXPECT_FALSE(menu->panelAjustes->activeSelf());
  EXPECT_EQ(menu->textoResolucion->text, "1400x630");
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

}  // namespace
}  // namespace savia::test
