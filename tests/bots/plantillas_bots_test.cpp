#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/bot_fixture.h"
#include "bots/durvik_shoot_ia.h"
#include "bots/shoot_rushback_ia.h"
#include "bots/vornak_input_controller_ia.h"
#include "bots/vornak_shoot_ia.h"
#include "heroes/durvik_shoot.h"
#include "heroes/shoot_rushback.h"
#include "platform/data/asset_store.h"
#include "player/player_movement.h"

namespace savia::test {
namespace {

class PlantillasBotsTest : public BotTest {
 public:
  GameObject& colocar(const std::string& plantilla, const glm::vec3& pos) {
    std::vector<std::string> errores;
    GameObject* proto = world().service<AssetStore>().loadTemplate(plantilla, errores);
    EXPECT_NE(proto, nullptr) << (errores.empty() ? "" : errores.front());
    return world().instantiate(*proto, pos, glm::quat(1, 0, 0, 0), nullptr, true);
  }
  template <class T>
  static int indiceDe(const GameObject& o) {
    const auto& cs = o.components();
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (dynamic_cast<const T*>(cs[i].get())) return static_cast<int>(i);
    return -1;
  }
};

// Each ally comes up on "Aliados" with its bot running, takes its hero over,
// and fights a zombie placed before it.
TEST_F(PlantillasBotsTest, EveryBotAllyLoadsOnAliadosAndFights) {
  world().log().setCapture(true);
  jugador->setLayer(kCapaJugador);
  jugador->addComponent<SphereCollider>();
  struct Caso {
    const char* plantilla;
    float altura;  // of the pivot above the feet
  } casos[] = {{"templates/bots/VornakBot.json", 0},
               {"templates/bots/DurvikBot.json", 0.9f},
               {"templates/bots/RushbackBot.json", 0},
               {"templates/bots/SanadorBot.json", 0.9f}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.plantilla);
    world().log().clearCapture();
    GameObject& aliado = colocar(caso.plantilla, {0, caso.altura, 0});
    GameObject& z = zombi("Z", {0, 0, 7});
    frames(2);
    EXPECT_EQ(aliado.layer(), kCapaAliados);
    ControlHeroe* control = nullptr;
    for (ControlHeroe* c : controlesDe(aliado))
      if (dynamic_cast<Component*>(c)->enabled()) control = c;
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->EsControladoPorJugador()) << "taken over by its bot";
    if (auto* movimiento = aliado.getComponent<PlayerMovement>()) EXPECT_FALSE(movimiento->enabled());
    frames(3 * 32);
    EXPECT_GT(vivos("Brisel(Clone)"), 0) << "it fired at the zombie";
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "cameraLookInput"), 0);
    world().destroy(aliado);
    world().destroy(z);
    for (GameObject* b : world().findAll("Brisel(Clone)", true)) world().destroy(*b);
    frames(1);
  }
}

TEST_F(PlantillasBotsTest, TheRushbackAllyHasItsGunBeforeItsBotAndADisabledRig) {
  GameObject& aliado = colocar("templates/bots/RushbackBot.json", {0, 0, 0});
  EXPECT_LT(indiceDe<ShootRushback>(aliado), indiceDe<ShootRushbackIA>(aliado));
  auto* arma = aliado.getComponent<ShootRushback>();
  ASSERT_TRUE(arma->cameraLookInput);
  EXPECT_FALSE(arma->cameraLookInput->gameObject().activeInHierarchy());
  EXPECT_EQ(arma->cameraLookInput->transform().parent(), &aliado.transform()) << "its own rig, not the prototype's";
}

TEST_F(PlantillasBotsTest, TheDurvikAllyShootsThroughTheHeroShooterWithItsOwnControllerOff) {
  GameObject& aliado = colocar("templates/bots/DurvikBot.json", {0, 0.9f, 0});
  EXPECT_FALSE(aliado.getComponent<DurvikShoot>()->enabled());
  auto* shoot = aliado.getComponent<VornakShoot>();
  ASSERT_NE(shoot, nullptr);
  ASSERT_TRUE(shoot->puntoDisparo);
  EXPECT_EQ(shoot->puntoDisparo->parent(), &aliado.transform());
  EXPECT_NE(aliado.getComponent<DurvikShootIA>(), nullptr);
}

}  // namespace
}  // namespace savia::test
