/*
 * Loads the ally templates through the asset store and plays them in a live world, so that
 * mistakes in the data show up as well as mistakes in the code. Two tests run every template, one
 * against a zombie and one on a long patrol, and two more check how the Rushback and Durvik allies
 * are put together. colocar() makes the instances, and each looped case destroys its own ally
 * before the next one is placed.
 */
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
#include "platform/physics/rigid_body.h"
#include "player/player_movement.h"

namespace savia::test {
namespace {

// Each ally template, with the height of its pivot above its feet.
struct Aliado {
  const char* plantilla;
  float altura;
};
// A pivot height of 0.9 means that the object's position is 0.9 above the ground when its feet
// touch it, so both the placing and the sinking check must add it.
constexpr Aliado kAliados[] = {{"templates/bots/VornakBot.json", 0},
                               {"templates/bots/DurvikBot.json", 0.9f},
                               {"templates/bots/RushbackBot.json", 0},
                               {"templates/bots/SanadorBot.json", 0.9f}};

class PlantillasBotsTest : public BotTest {
 public:
  GameObject& colocar(const std::string& plantilla, const glm::vec3& pos) {
    std::vector<std::string> errores;
    GameObject* proto = world().service<AssetStore>().loadTemplate(plantilla, errores);
    // This is an EXPECT because a gtest ASSERT may only be used in a function that returns void.
    // The loader's first error, if there is one, becomes the failure message.
    EXPECT_NE(proto, nullptr) << (errores.empty() ? "" : errores.front());
    return world().instantiate(*proto, pos, glm::quat(1, 0, 0, 0), nullptr, true);
  }
  // Gives the place of the first component of type T in the object's component order, or -1 when
  // it has none. Derived types match too, because of the dynamic_cast.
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
  for (const Aliado& caso : kAliados) {
    SCOPED_TRACE(caso.plantilla);
    // The capture is emptied for each ally, so the error and warning counts below belong to this
    // template alone.
    world().log().clearCapture();
    GameObject& aliado = colocar(caso.plantilla, {0, caso.altura, 0});
    GameObject& z = zombi("Z", {0, 0, 7});
    frames(2);
    EXPECT_EQ(aliado.layer(), kCapaAliados);
    ControlHeroe* control = nullptr;
    // An ally can carry more than one hero control, as the Durvik does with its own controller
    // switched off, so the enabled one is the one to examine. The cast to Component is needed to
    // reach enabled().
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
    // Shots still flying are found by name, so leftovers would make the next ally look as if it
    // had fired.
    for (GameObject* b : world().findAll("Brisel(Clone)", true)) world().destroy(*b);
    frames(1);
  }
}

// An ally walks on its agent over solid ground for a whole battle: its body
// must not gather fall speed under the agent until it drops through the
// ground (a 1 m slab, as in the zones).
TEST_F(PlantillasBotsTest, EveryBotAllyKeepsItsFeetOnTheGroundWhileItPatrols) {
  suelo();
  for (const Aliado& caso : kAliados) {
    SCOPED_TRACE(caso.plantilla);
    GameObject& aliado = colocar(caso.plantilla, {0, caso.altura, 0});
    float masBaja = caso.altura;
    float caidaMayor = 0;  // the body's fastest downward speed
    // The patrol lasts 60 moves of 16 frames, 960 frames in all. The player jumps between x = -12
    // and 12 while z goes through 0, 6 and 12.
    for (int i = 0; i < 60; ++i) {
      // The hero it patrols round keeps moving, so the ally keeps walking.
      jugador->transform().setPosition({(i % 2 ? 12.f : -12.f), 0, (i % 3) * 6.f});
      for (int f = 0; f < 16; ++f) {
        frames(1);
        // Both extremes are sampled on every frame, so a short dip or a burst of fall speed counts
        // even if the ally recovers by the end.
        masBaja = std::min(masBaja, aliado.transform().position().y);
        if (auto* cuerpo = aliado.getComponent<RigidBody>()) caidaMayor = std::max(caidaMayor, -cuerpo->velocity().y);
      }
    }
    // The margin is taken from the pivot height: an ally with its pivot at 0.9 may not go below
    // 0.6, and one with its pivot at 0 not below -0.3.
    EXPECT_GT(masBaja, caso.altura - 0.3f) << "sank to " << masBaja;
    EXPECT_LT(caidaMayor, 5.f) << "fall speed gathered under the agent";
    if (auto* agente = aliado.getComponent<NavMeshAgent>()) EXPECT_TRUE(agente->isOnNavMesh());
    world().destroy(aliado);
    frames(1);
  }
}

TEST_F(PlantillasBotsTest, TheRushbackAllyHasItsGunBeforeItsBotAndADisabledRig) {
  GameObject& aliado = colocar("templates/bots/RushbackBot.json", {0, 0, 0});
  // The order matters because the gun must run its step before the bot. It then clears a forced
  // overheat on the following frame instead of in the same one.
  EXPECT_LT(indiceDe<ShootRushback>(aliado), indiceDe<ShootRushbackIA>(aliado));
  auto* arma = aliado.getComponent<ShootRushback>();
  ASSERT_TRUE(arma->cameraLookInput);
  EXPECT_FALSE(arma->cameraLookInput->gameObject().activeInHierarchy());
  // The reference must have been remapped to the instance's own child when the template was
  // copied. Otherwise several allies would share one rig.
  EXPECT_EQ(arma->cameraLookInput->transform().parent(), &aliado.transform()) << "its own rig, not the prototype's";
}

TEST_F(PlantillasBotsTest, TheDurvikAllyShootsThroughTheHeroShooterWithItsOwnControllerOff) {
  GameObject& aliado = colocar("templates/bots/DurvikBot.json", {0, 0.9f, 0});
  EXPECT_FALSE(aliado.getComponent<DurvikShoot>()->enabled());
  auto* shoot = aliado.getComponent<VornakShoot>();
  ASSERT_NE(shoot, nullptr);
  ASSERT_TRUE(shoot->puntoDisparo);
  // The muzzle must hang from this instance, so that shots leave from where this ally stands.
  EXPECT_EQ(shoot->puntoDisparo->parent(), &aliado.transform());
  EXPECT_NE(aliado.getComponent<DurvikShootIA>(), nullptr);
}

}  // namespace
}  // namespace savia::test
