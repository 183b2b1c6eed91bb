/*
 * Loads the hero's JSON template, clones it and checks that the references inside the clone are
 * wired. It then launches the rocket jump and switches the shooting animation, to show that the
 * wiring works in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/rocket_jump_ability.h"
#include "heroes/shoot_rushback.h"
#include "platform/data/asset_store.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Built on the plain world fixture, so no reference is filled in by code: what the test finds set
// comes from the template.
class RushbackTemplateTest : public WorldTest {};

TEST_F(RushbackTemplateTest, TheHeroTemplateLoadsWithItsGunAndRocketJumpWired) {
  std::vector<std::string> errores;
  // A failed load gives null and leaves its reasons in errores, the first of which is printed by
  // the assertion.
  GameObject* proto = world().service<AssetStore>().loadTemplate("templates/Rushback.json", errores);
  ASSERT_NE(proto, nullptr) << (errores.empty() ? "" : errores.front());
  GameObject& heroe = world().instantiate(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, true);

  auto* shoot = heroe.getComponent<ShootRushback>();
  auto* cohete = heroe.getComponent<RocketJumpAbility>();
  ASSERT_NE(shoot, nullptr);
  ASSERT_NE(cohete, nullptr);
  // Stops the test here if the handle is empty, because the next lines go through it.
  ASSERT_TRUE(shoot->puntoDisparo);
  EXPECT_EQ(shoot->puntoDisparo->gameObject().name(), "Boca");
  EXPECT_EQ(shoot->puntoDisparo->parent(), &heroe.transform()) << "the clone's own muzzle, not the prototype's";
  EXPECT_TRUE(shoot->briselOriginal);
  ASSERT_EQ(shoot->audiosDisparo.size(), 1u);
  EXPECT_TRUE(shoot->audiosDisparo.front());
  EXPECT_EQ(shoot->tiempoEntreDisparos, 0.1f);
  ASSERT_TRUE(cohete->objetoPropulsor);
  EXPECT_EQ(cohete->objetoPropulsor->name(), "Propulsor");
  EXPECT_TRUE(cohete->jugadorAnimator);

  frames(1);
  EXPECT_TRUE(cohete->IntentarSaltoCohete());
  // Both values of the second argument are tried, so the animator parameters of both shooting
  // poses are touched before the warnings are counted.
  shoot->SetAnimacionDisparo(true, false);
  shoot->SetAnimacionDisparo(true, true);
  frames(1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "there is no"), 0) << "every parameter they set exists";
  // The launch gives 15 upward and one frame of gravity takes off little, so more than 10 shows
  // that the jump reached the clone's body.
  EXPECT_GT(heroe.getComponent<RigidBody>()->velocity().y, 10);
}

}  // namespace
}  // namespace savia::test
