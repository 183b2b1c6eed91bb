/*
 * Checks a health bar that hovers over a target it does not own. In each frame the bar moves to
 * the target's position plus an offset and turns away from the main camera; once its target is
 * gone, it removes itself.
 */
#include <gtest/gtest.h>

#include "combat/barra_salud.h"
#include "platform/render/camera.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class BarraSaludTest : public WorldTest {};

TEST_F(BarraSaludTest, FollowsItsTargetAndFacesAwayFromTheCamera) {
  GameObject& camara = world().createObject("Camara");
  camara.setTag("MainCamera");
  camara.addComponent<Camera>();
  camara.transform().setPosition({0, 10, -10});
  GameObject& zombie = world().createObject("Zombie");
  zombie.transform().setPosition({3, 0, 4});
  GameObject& barra = world().createObject("Barra");
  auto& b = barra.addComponent<BarraSalud>();
  // The life token ties the handle to the zombie's lifetime, so the bar can tell when the target
  // no longer exists.
  b.objetivo = Handle<Transform>(&zombie.transform(), zombie.lifeToken());

  frames(1);
  // The default offset is 2.5 units up, which puts the bar at (3, 2.5, 4) above a zombie at (3, 0,
  // 4).
  EXPECT_EQ(barra.transform().position(), glm::vec3(3, 2.5f, 4));
  const glm::vec3 esperado = glm::normalize(glm::vec3(3, 2.5f, 4) - glm::vec3(0, 10, -10));
  const glm::vec3 adelante = barra.transform().forward();
  EXPECT_NEAR(glm::dot(adelante, esperado), 1, 1e-4);

  zombie.transform().setPosition({-1, 1, 0});
  b.offset = {0, 1, 0};
  frames(1);
  EXPECT_EQ(barra.transform().position(), glm::vec3(-1, 2, 0));
}

TEST_F(BarraSaludTest, RemovesItselfOnTheFrameAfterItsTargetIsGone) {
  GameObject& zombie = world().createObject("Zombie");
  GameObject& barra = world().createObject("Barra");
  barra.addComponent<BarraSalud>().objetivo = Handle<Transform>(&zombie.transform(), zombie.lifeToken());
  GameObject& huerfana = world().createObject("Huerfana");
  huerfana.addComponent<BarraSalud>();
  Handle<GameObject> hBarra = barra.handle(), hHuerfana = huerfana.handle();
  frames(1);
  EXPECT_TRUE(hBarra);
  EXPECT_FALSE(hHuerfana) << "a bar without target has nothing to show";

  world().destroy(zombie);
  // The bar outlives this frame and goes in the next, unlike the one without a target, which is
  // gone after its first.
  frames(1);
  EXPECT_TRUE(hBarra);
  frames(1);
  EXPECT_FALSE(hBarra);
}

}  // namespace
}  // namespace savia::test
