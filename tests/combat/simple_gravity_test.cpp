/*
 * Checks how SimpleGravity works with the physics engine: it presses a grounded body down gently,
 * leaves jumps and free fall to the engine, and can switch gravity off and on. Tests that need
 * ground call suelo() themselves. The last two tests take away the rigid body or the feet, and
 * expect one error however many frames run.
 */
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

class SimpleGravityTest : public CombatTest {
 public:
  SimpleGravity& gravedad(GameObject& c) { return *c.getComponent<SimpleGravity>(); }
  RigidBody& rb(GameObject& c) { return *c.getComponent<RigidBody>(); }
};

TEST_F(SimpleGravityTest, ABodyOnTheGroundIsPressedDownAtMinusTwoNeverFaster) {
  suelo();
  GameObject& c = cuerpo("Heroe", {0, 0.1f, 0});
  frames(1, kDt);
  EXPECT_TRUE(rb(c).freezeRotation);
  EXPECT_TRUE(rb(c).useGravity);
  for (int i = 0; i < 60; ++i) {
    frames(1, kDt);
    ASSERT_TRUE(gravedad(c).EstaEnSuelo()) << "frame " << i;
    // Speeds are negative downwards, so this bounds the fall: at or above the resting speed of -2,
    // never faster.
    EXPECT_GE(gravedad(c).GetVelocidadY(), SimpleGravity::kVelocidadApoyo) << "frame " << i;
  }
  EXPECT_NEAR(c.transform().position().y, 0, 0.1f) << "settled on the ground";
}

TEST_F(SimpleGravityTest, AnUpwardSpeedIsLeftAloneWhileTheFeetAreStillInTheCheck) {
  suelo();
  GameObject& c = cuerpo("Heroe", {0, 0, 0});
  frames(5, kDt);
  gravedad(c).SetVelocidadY(7);
  frames(1, kDt);
  EXPECT_TRUE(gravedad(c).EstaEnSuelo());
  // One step of gravity takes about 0.196 from 7, leaving about 6.8; being held at -2 would fail
  // here.
  EXPECT_NEAR(gravedad(c).GetVelocidadY(), 7 - 9.81f * kDt, 0.05f);
}

TEST_F(SimpleGravityTest, InTheAirTheFallIsThePhysicsEnginesAndCanBeStoppedAndResumed) {
  GameObject& c = cuerpo("Heroe", {0, 50, 0});
  rb(c).setVelocity({2, 0, 0});
  frames(25, kDt);  // half a second
  EXPECT_FALSE(gravedad(c).EstaEnSuelo());
  // Twenty-five steps of 0.02 s make 0.5 s, so the speed is near -4.9.
  EXPECT_NEAR(gravedad(c).GetVelocidadY(), -9.81f * 0.5f, 0.1f) << "not held at -2 off the ground";

  gravedad(c).DesactivarGravedad();
  EXPECT_EQ(gravedad(c).GetVelocidadY(), 0) << "the fall stops at once";
  EXPECT_FLOAT_EQ(rb(c).velocity().x, 2) << "horizontal kept";
  frames(10, kDt);
  EXPECT_NEAR(gravedad(c).GetVelocidadY(), 0, 1e-4);

  gravedad(c).SetVelocidadY(-3);
  gravedad(c).ActivarGravedad();
  EXPECT_FLOAT_EQ(gravedad(c).GetVelocidadY(), -3) << "switching gravity on leaves the speed";
  frames(10, kDt);
  // Ten steps add 0.2 s of gravity to -3, giving about -4.96.
  EXPECT_NEAR(gravedad(c).GetVelocidadY(), -3 - 9.81f * 0.2f, 0.1f);
}

TEST_F(SimpleGravityTest, WithoutRigidBodyItReportsOnceAndStaysDisabled) {
  GameObject& o = world().createObject("Estatua");
  auto& g = o.addComponent<SimpleGravity>();
  g.feetPosition = Handle<Transform>(&o.transform(), o.lifeToken());
  g.layerSuelo = LayerMask::everything();
  // Ground at the feet and a mask of all layers mean the missing body is what keeps EstaEnSuelo
  // false.
  suelo();
  frames(3, kDt);
  EXPECT_FALSE(g.enabled());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "SimpleGravity necesita un Rigidbody"), 1);
  EXPECT_FALSE(g.EstaEnSuelo());
  g.SetVelocidadY(5);
  g.DesactivarGravedad();
  EXPECT_EQ(g.GetVelocidadY(), 0);
}

TEST_F(SimpleGravityTest, WithoutFeetTheGroundIsNeverFoundAndThatIsSaidOnce) {
  suelo();
  GameObject& c = cuerpo("Heroe", {0, 0, 0});
  // Cleared before the first frame, so the component never has feet to check from.
  gravedad(c).feetPosition.reset();
  frames(5, kDt);
  EXPECT_FALSE(gravedad(c).EstaEnSuelo());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "no tiene feetPosition"), 1);
}

}  // namespace
}  // namespace savia::test
