/*
 * Pushes a virtual stick and checks the velocity PlayerMovement writes to the body, along with the
 * walking flag of the animator. SetUp connects stick, animator and body and runs a frame, so the
 * component has started before a test begins. Most tests go through empujar(), which sets the
 * stick, advances frames and returns the resulting velocity. Further tests swap or remove cameras,
 * disable the component or leave out a part it depends on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "heroes/hero_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

// A body with only the movement on it (no shooter to switch it), a stick and
// an animator. It floats without gravity, clear of any ground, so that no
// contact friction blurs the velocity the movement writes.
class PlayerMovementTest : public HeroTest {
 public:
  void SetUp() override {
    HeroTest::SetUp();
    objeto = &cuerpo("Heroe", {0, 10, 0}, false);
    objeto->getComponent<RigidBody>()->useGravity = false;
    anim = &objeto->addComponent<Animator>();
    anim->setController(controladorHeroe());
    stick = &world().createObject("Stick").addComponent<UiJoystick>();
    mov = &objeto->addComponent<PlayerMovement>();
    mov->joystick = handleOf(stick);
    rb = objeto->getComponent<RigidBody>();
    frames(1, kDt);
  }
  // Two frames by default, to cover the step between reading the stick and writing the velocity.
  // The stick keeps its value afterwards, so later frames go on pushing.
  glm::vec3 empujar(glm::vec2 valor, int n = 2) {
    stick->setValue(valor);
    frames(n, kDt);
    return rb->velocity();
  }
  // World Z is stored in the y of the result, so horizontal().y in the tests means movement along
  // Z, not height.
  glm::vec2 horizontal() const { return {rb->velocity().x, rb->velocity().z}; }

  GameObject* objeto = nullptr;
  Animator* anim = nullptr;
  UiJoystick* stick = nullptr;
  PlayerMovement* mov = nullptr;
  RigidBody* rb = nullptr;
};

TEST_F(PlayerMovementTest, StartFreezesTheBodyAndFreesTheCursor) {
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_EQ(mov->currentSpeed, 5);
  EXPECT_EQ(mov->animator.get(), anim);
  auto cursor = world().service<UiService>().cursor();
  EXPECT_EQ(cursor.lockState, CursorLockMode::None);
  EXPECT_TRUE(cursor.visible);
}

struct CasoStick {
  glm::vec2 valor;
  bool sprint;
  bool camina;
  glm::vec2 velocidad;  // x, z
};

TEST_F(PlayerMovementTest, DeadZoneAndFullSpeedForAnyPushBeyondIt) {
  // Each part of a unit diagonal is about 0.707, so a push into the corner gives about -3.54 on
  // both axes and still a total speed of 5.
  const float d = std::sqrt(0.5f);
  const std::vector<CasoStick> casos = {
      {{0.1f, 0}, false, false, {0, 0}},    // exactly the dead zone
      {{0, -0.1f}, false, false, {0, 0}},
      {{0.11f, 0}, false, true, {5, 0}},    // just past it: full walking speed
      {{0.5f, 0}, false, true, {5, 0}},     // half travel: still full speed
      {{0, 0.5f}, true, true, {0, 10}},     // sprinting
      {{-1, -1}, false, true, {-5 * d, -5 * d}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "stick " << c.valor.x << ", " << c.valor.y << (c.sprint ? " sprint" : ""));
    mov->isSprinting = c.sprint;
    empujar(c.valor);
    EXPECT_EQ(anim->getBool("isWalking"), c.camina);
    EXPECT_NEAR(horizontal().x, c.velocidad.x, 1e-4);
    EXPECT_NEAR(horizontal().y, c.velocidad.y, 1e-4);
    // The direction is normalized: a push of 0.11 and one of 0.5 both give length 1, and inside
    // the dead zone it is zero.
    EXPECT_NEAR(glm::length(mov->rawInputDirection), c.camina ? 1 : 0, 1e-5);
    EXPECT_EQ(mov->rawInputDirection.y, 0);
  }
}

TEST_F(PlayerMovementTest, DirectionsComeFromTheFirstUsableCamera) {
  GameObject& primaria = world().createObject("Primaria");
  primaria.transform().setEulerAngles({0, 90, 0});  // forward +X
  auto& camPrimaria = primaria.addComponent<Camera>();
  GameObject& secundaria = world().createObject("Secundaria");
  secundaria.transform().setEulerAngles({0, 180, 0});  // forward -Z
  auto& camSecundaria = secundaria.addComponent<Camera>();
  mov->camaraPrimaria = handleOf(&camPrimaria);
  mov->camaraSecundaria = handleOf(&camSecundaria);

  // The same push forward gives +X, then -Z, then +Z, so each velocity tells which camera was
  // used.
  empujar({0, 1});
  EXPECT_NEAR(horizontal().x, 5, 1e-4);
  camPrimaria.setEnabled(false);
  empujar({0, 1});
  EXPECT_NEAR(horizontal().y, -5, 1e-4) << "primary disabled: the secondary";
  // The secondary is ruled out by its inactive object while its component stays enabled, the other
  // way for a camera to be unusable.
  secundaria.setActive(false);
  empujar({0, 1});
  EXPECT_NEAR(horizontal().y, 5, 1e-4) << "both unusable: the main camera looks along +Z";
}

TEST_F(PlayerMovementTest, WithoutAnyCameraTheFlagFollowsTheStickButTheHeroStays) {
  world().destroy(camara().gameObject());
  frames(1, kDt);
  // The flag depends on the stick alone, but a direction needs a camera, so the animation walks
  // while the body stays put.
  empujar({1, 0});
  EXPECT_TRUE(anim->getBool("isWalking"));
  EXPECT_NEAR(glm::length(horizontal()), 0, 1e-4);
}

TEST_F(PlayerMovementTest, PitchedCameraKeepsFullSpeedAndALookStraightDownOnlySlidesSideways) {
  // At a pitch of 60 the level part of the forward vector has length cos 60 = 0.5. It is
  // normalized again after flattening, otherwise the speed would be 2.5.
  camara().transform().setEulerAngles({60, 0, 0});
  empujar({0, 1});
  EXPECT_NEAR(horizontal().y, 5, 1e-4);
  camara().transform().setEulerAngles({90, 0, 0});
  // Looking straight down, forward has no level part left, so the 0.8 is lost and the sideways 0.6
  // gives 5 * 0.6 = 3.
  empujar({0.6f, 0.8f});
  EXPECT_NEAR(horizontal().x, 5 * 0.6f, 1e-3);
  EXPECT_NEAR(horizontal().y, 0, 1e-3);
}

TEST_F(PlayerMovementTest, SprintToggleCountsAsRunningOnlyWhileMoving) {
  mov->AlternarSprint();
  frames(1, kDt);
  EXPECT_TRUE(mov->isSprinting);
  EXPECT_FALSE(mov->EstáCorriendo());
  EXPECT_EQ(mov->currentSpeed, 10) << "chosen every frame, standing too";
  empujar({0, 1});
  EXPECT_TRUE(mov->EstáCorriendo());
  // The second toggle goes by message, which checks that the method can also be reached by its
  // name.
  objeto->sendMessage("AlternarSprint");
  empujar({0, 1});
  EXPECT_FALSE(mov->EstáCorriendo());
  EXPECT_NEAR(horizontal().y, 5, 1e-4);
}

TEST_F(PlayerMovementTest, ReleasingTheStickInTheAirStopsAtOnceButLeavesTheFall) {
  rb->useGravity = true;
  // Ten frames are 0.2 s of falling, close to 2 units per second downwards, which makes the bound
  // of -1 below a comfortable one.
  empujar({1, 0}, 10);
  const float caida = rb->velocity().y;
  ASSERT_LT(caida, -1);
  empujar({0, 0}, 2);  // read in one frame, written in the next physics step
  EXPECT_NEAR(glm::length(horizontal()), 0, 1e-4);
  EXPECT_LT(rb->velocity().y, caida) << "still falling, faster";
}

TEST_F(PlayerMovementTest, DisabledItNoLongerWritesTheVelocity) {
  empujar({1, 0});
  mov->setEnabled(false);
  // Nothing else acts on the floating body, so this velocity lasts only if the disabled component
  // leaves it alone; the stick is still pushed to +X.
  rb->setVelocity({0, 0, 3});
  frames(2, kDt);
  EXPECT_NEAR(rb->velocity().z, 3, 1e-3);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-3);
  mov->setEnabled(true);
  frames(2, kDt);
  EXPECT_NEAR(rb->velocity().x, 5, 1e-4) << "the stick still holds";
}

TEST_F(PlayerMovementTest, WithoutRigidBodyItSaysSoAndTurnsOff) {
  GameObject& suelto = world().createObject("Fantasma");
  auto& m = suelto.addComponent<PlayerMovement>();
  frames(1, kDt);
  EXPECT_FALSE(m.enabled());
  EXPECT_TRUE(world().log().hasCaptured("Este script necesita un Rigidbody en: Fantasma"));
}

TEST_F(PlayerMovementTest, WithoutStickNothingChanges) {
  empujar({1, 0});
  // With no stick to read, neither the direction nor the speed is reset, so the body goes on at 5
  // from the earlier push.
  mov->joystick.reset();
  frames(2, kDt);
  EXPECT_NEAR(mov->rawInputDirection.x, 1, 1e-5) << "the last direction is kept";
  EXPECT_NEAR(horizontal().x, 5, 1e-4);
}

}  // namespace
}  // namespace savia::test
