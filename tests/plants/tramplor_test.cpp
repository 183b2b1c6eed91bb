/*
 * Checks the crusher's single attack from sighting to landing: it turns to a zombie, rises over
 * the spot where it stood, hangs, drops, hurts what is near the landing point and removes itself.
 * The fixture plants a clone with its own animator, and the tests step the world in 0.01 s frames.
 * Since the plant destroys itself, its end is watched through a handle, and the reference to it
 * must not be read after that handle goes false.
 */
#include <gtest/gtest.h>

#include "plants/plants_fixture.h"
#include "plants/tramplor.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.01f;

class TramplorTest : public PlantsTest {
 public:
  // A crusher placed as the table does: a clone of a plant template.
  Tramplor& plantar(const glm::vec3& donde) {
    // The template is inactive, so the clone is inactive too. That leaves time to give it an
    // animator and point the field at it before setActive(true) lets it run.
    GameObject& molde = plantillaPlanta("Tramplor");
    auto& t = molde.addComponent<Tramplor>();
    t.layerZombies = LayerMask::of(kCapaZombies);
    GameObject& planta = world().instantiate(molde, donde, glm::quat(1, 0, 0, 0));
    Animator& a = animadorEn(planta);
    planta.getComponent<Tramplor>()->animator = handleOf(&a);
    planta.setActive(true);
    return *planta.getComponent<Tramplor>();
  }
  static float distancia(const Tramplor& t, const glm::vec3& p) { return glm::distance(t.transform().position(), p); }
};

TEST_F(TramplorTest, RisesHangsAndDropsOnTheSpotInTheExpectedTimes) {
  Tramplor& t = plantar({0, 0, 0});
  const Handle<Component> vivo = t.handle();
  GameObject& z = zombie("Z", {3, 0, 0}, 200);
  frames(1, kDt);
  ASSERT_TRUE(t.saltando());
  EXPECT_NEAR(t.transform().forward().x, 1, 1e-4f) << "faces the spot";
  EXPECT_EQ(t.animator->currentState().name, "Aplastar");
  // The zombie is now about 1.12 units from the old spot, still close enough to be hurt. A plant
  // that followed it would never come near `cabeza`, and the timings below would fail.
  z.transform().setPosition({2, 0, 0.5f});  // the spot stays where it was

  // The top of the jump is 2 units above the spot. From the origin that is sqrt(9 + 4) = 3.6
  // units, so 0.72 s at 5 per second.
  const glm::vec3 cabeza(3, 2, 0);
  const float subida = hasta([&] { return distancia(t, cabeza) <= Tramplor::kLlegada; }, 2, kDt);
  EXPECT_NEAR(subida, 0.72f, 0.03f) << "3.6 units at 5 per second";
  const float colgado = hasta([&] { return distancia(t, cabeza) > Tramplor::kLlegada; }, 2, kDt);
  EXPECT_NEAR(colgado, 1.0f, 0.03f);
  const float bajada = hasta([&] { return !vivo; }, 2, kDt);
  EXPECT_NEAR(bajada, 0.2f, 0.03f);
  // A single blow of 50 was dealt: 200 - 50.
  EXPECT_EQ(saludDe(z), 150);
  EXPECT_EQ(erroresCriticos(), 0) << "its own removal is no misuse of its health";
}

TEST_F(TramplorTest, AZombieThatWalksOutOfTheLandingRadiusEscapes) {
  Tramplor& t = plantar({0, 0, 0});
  const Handle<Component> vivo = t.handle();
  GameObject& escapa = zombie("Escapa", {3, 0, 0});
  frames(1, kDt);
  ASSERT_TRUE(t.saltando());
  // Added after the jump began, 2.5 units from the spot, and still hurt: victims are picked at
  // landing, not at take-off. The one that was aimed at stands 4 units away by then and keeps its
  // 100.
  GameObject& otro = zombie("Otro", {3, 0, 2.5f});
  escapa.transform().setPosition({3, 0, -4});
  ASSERT_GE(hasta([&] { return !vivo; }, 3, kDt), 0);
  EXPECT_EQ(saludDe(escapa), 100);
  EXPECT_EQ(saludDe(otro), 50);
}

TEST_F(TramplorTest, DestroyedMidJumpDealsNoBlow) {
  Tramplor& t = plantar({0, 0, 0});
  GameObject& z = zombie("Z", {1, 0, 0});
  // Half a second in, the rise of about 2.24 units (0.45 s) is over and the plant hangs. The 300
  // frames after its removal outlast the rest of the jump, so a blow still pending would show.
  frames(50, kDt);
  ASSERT_TRUE(t.saltando());
  world().destroy(t.gameObject());
  frames(300, kDt);
  EXPECT_EQ(saludDe(z), 100);
}

TEST_F(TramplorTest, HiddenMidJumpItCanJumpAgainWhenShown) {
  Tramplor& t = plantar({0, 0, 0});
  const Handle<Component> vivo = t.handle();
  GameObject& z = zombie("Z", {1, 0, 0});
  frames(50, kDt);
  ASSERT_TRUE(t.saltando());
  t.gameObject().setActive(false);
  EXPECT_FALSE(t.saltando()) << "the jump ended with the object";
  t.gameObject().setActive(true);
  frames(2, kDt);
  EXPECT_TRUE(t.saltando());
  ASSERT_GE(hasta([&] { return !vivo; }, 5, kDt), 0);
  // 50 and not 0: the interrupted first jump dealt nothing, and only the second one landed.
  EXPECT_EQ(saludDe(z), 50);
}

TEST_F(TramplorTest, WaitsInItsIdleState) {
  Tramplor& t = plantar({0, 0, 0});
  frames(1, kDt);
  // A state forced from outside is replaced by idle on the next frame, with no zombie around to
  // cause a change.
  t.animator->play("Ataque");
  frames(1, kDt);
  EXPECT_EQ(t.animator->currentState().name, "Idle");
  EXPECT_FALSE(t.saltando());
}

}  // namespace
}  // namespace savia::test
