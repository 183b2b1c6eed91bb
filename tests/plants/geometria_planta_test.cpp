/*
 * Checks three helpers that plants use to pick the nearest collider, step towards a point and turn
 * to face something. The inputs are small enough to work out by hand, so most results are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/collider_mas_cercano.h"
#include "plants/geometria_planta.h"
#include "plants/plants_fixture.h"

namespace savia::test {
namespace {

class GeometriaPlantaTest : public PlantsTest {};

TEST_F(GeometriaPlantaTest, TheNearestColliderWinsAndTheFirstListedOnATie) {
  Collider* a = zombie("A", {3, 0, 0}).getComponent<Collider>();
  Collider* b = zombie("B", {0, 0, -3}).getComponent<Collider>();
  Collider* c = zombie("C", {1, 0, 1}).getComponent<Collider>();
  // A and B both lie 3 units from the origin, so list order decides and swapping them swaps the
  // winner. C, at about 1.41, wins from last place.
  EXPECT_EQ(colliderMasCercano(std::vector<Collider*>{a, b}, glm::vec3(0)), a);
  EXPECT_EQ(colliderMasCercano(std::vector<Collider*>{b, a}, glm::vec3(0)), b);
  EXPECT_EQ(colliderMasCercano(std::vector<Collider*>{a, b, c}, glm::vec3(0)), c);
  EXPECT_EQ(colliderMasCercano(std::vector<Collider*>{}, glm::vec3(0)), nullptr);
}

TEST_F(GeometriaPlantaTest, StepsTowardsAPointAndLandsOnItWhenClose) {
  struct Caso {
    float paso;
    glm::vec3 esperado;
  };
  // A step of 4 lands exactly and a step of 5 stops at the target instead of overshooting. A step
  // of 0 stays put.
  for (const Caso c : {Caso{1, {1, 0, 0}}, Caso{4, {4, 0, 0}}, Caso{5, {4, 0, 0}}, Caso{0, {0, 0, 0}}}) {
    SCOPED_TRACE(c.paso);
    EXPECT_EQ(moverHacia({0, 0, 0}, {4, 0, 0}, c.paso), c.esperado);
  }
}

TEST_F(GeometriaPlantaTest, FacesOnlyByYawAndKeepsItsHeadingForAVerticalOffset) {
  GameObject& planta = world().createObject("Planta");
  const glm::vec3 h = mirarEnHorizontal(planta.transform(), {0, 5, 2});
  // The result is the offset with its height dropped, {0, 5, 2} giving {0, 0, 2}, and it is not
  // normalised.
  EXPECT_EQ(h, glm::vec3(0, 0, 2));
  EXPECT_NEAR(planta.transform().forward().z, 1, 1e-5f);
  EXPECT_NEAR(planta.transform().up().y, 1, 1e-5f);
  mirarEnHorizontal(planta.transform(), {-1, -3, 0});
  EXPECT_NEAR(planta.transform().forward().x, -1, 1e-5f);
  // This offset has no horizontal part, so the heading left by the call before it must remain.
  mirarEnHorizontal(planta.transform(), {0, 7, 0});
  EXPECT_NEAR(planta.transform().forward().x, -1, 1e-5f) << "straight above: unchanged";
}

}  // namespace
}  // namespace savia::test
