// The Lumelle hero template as the hero selection and the zones will clone it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "combat/salud_entidad.h"
#include "heroes/lumelle_healer.h"
#include "heroes/vornak_input_controller.h"
#include "platform/data/asset_store.h"
#include "platform/physics/physics.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Exact in binary, so sums of frames carry no rounding error.
constexpr float kDt = 1.f / 32.f;

class LumelleTemplateTest : public WorldTest {
 public:
  // Points the world at the project's real assets, so the test loads the shipped template and not
  // one built in code.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = SAVIA_ASSETS_DIR;
    return o;
  }
};

TEST_F(LumelleTemplateTest, TheCloneStandsOnTheGroundFiresAndHealsAFriendFromItsButton) {
  // The layer is looked up by name, since the template's ground mask has to match the project's
  // own layer table.
  const std::optional<int> suelo = world().layers().find("Suelo");
  ASSERT_TRUE(suelo);
  GameObject& piso = world().createObject("Suelo");
  piso.setLayer(*suelo);
  piso.transform().setPosition({0, -0.5f, 0});
  // One unit high and centred at -0.5, so the top face lies at y = 0.
  piso.addComponent<BoxCollider>().size = {100, 1, 100};
  GameObject& camara = world().createObject("Camara");
  camara.setTag("MainCamera");
  camara.transform().setPosition({0, 2, -5});
  camara.addComponent<Camera>();

  std::vector<std::string> errores;
  // Loading problems are collected in errores, and the first one becomes the failure message when
  // no prototype comes back.
  GameObject* prototipo = world().service<AssetStore>().loadTemplate("templates/Lumelle.json", errores);
  ASSERT_TRUE(prototipo) << (errores.empty() ? "" : errores.front());
  Template plantilla{prototipo->handle(), "templates/Lumelle.json", true};
  GameObject* heroe = world().instantiate(plantilla, {0, 0.9f, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(heroe);
  auto* control = heroe->getComponent<VornakInputController>();
  auto* healer = heroe->getComponent<LumelleHealer>();
  ASSERT_TRUE(control && healer);

  GameObject& amigo = world().createObject("Aliado");
  amigo.transform().setPosition({3, 0, 0});
  auto& salud = amigo.addComponent<SaludEntidad>();
  amigo.addComponent<SphereCollider>().radius = 0.5f;
  // These frames let the hero find the ground and the friend's health start. The wound is set
  // afterwards because that first frame fills the health.
  frames(10, kDt);
  EXPECT_TRUE(control->EnSuelo()) << "the centred pivot's ground ray reaches the ground";
  EXPECT_EQ(control->municionActual, 6);
  control->SetControlJugador(true);
  EXPECT_TRUE(world().find("Lumelle(Clone)/HUD_Lumelle")->activeSelf());

  salud.saludActual = 50;
  // The click goes through the template's own button, so it also proves that the reference from
  // the healer to the button survived cloning. The starting tick takes the friend from 50 to 60
  // within the click.
  ASSERT_TRUE(world().find("Lumelle(Clone)/HUD_Lumelle/BotonCurar")->getComponent<UiButton>()->click());
  EXPECT_TRUE(healer->EstaCurando());
  EXPECT_EQ(salud.saludActual, 60);
  frames(2, kDt);
  auto* rayo = world().find("Lumelle(Clone)/RayoCuracion")->getComponent<LineRenderer>();
  EXPECT_TRUE(rayo->enabled());
  EXPECT_EQ(rayo->getPosition(1), glm::vec3(3, 1, 0));

  world().find("Lumelle(Clone)/HUD_Lumelle/JoystickDisparo")->getComponent<UiJoystick>()->setValue({0, 1});
  // With the ten and the two frames before, these make twenty, or 0.625 s.
  frames(8, kDt);  // past the first 0.6 s between shots
  EXPECT_EQ(control->municionActual, 5) << "the fire stick fires";
  EXPECT_TRUE(world().find("Brisel(Clone)"));
}

}  // namespace
}  // namespace savia::test
