/*
 * Checks how a rigid body moves under gravity, forces, torques, drag, freezing and teleports, by
 * stepping physics a fixed number of times and comparing the result with hand-computed values.
 * Tests spawn objects through the fixture, set fields or push the body, call steps(), then read
 * velocity, transform or a raycast. Fifty steps make one second, so a step is 0.02 s. Field
 * changes are followed by a step before their effect is checked, while velocity changes are
 * readable right after the call.
 */
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace savia::test {
namespace {

class RigidBodyTest : public PhysicsTest {
 public:
  // A ball with a body, floating in empty space.
  RigidBody& ball(const glm::vec3& pos, float mass = 1, bool gravity = true) {
    auto& s = sphere("Bola", pos);
    auto& rb = s.gameObject().addComponent<RigidBody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    // Zero angular drag keeps spin constant, so the torque tests can expect exact angles and
    // speeds.
    rb.angularDrag = 0;
    return rb;
  }
};

TEST_F(RigidBodyTest, FallsUnderWorldGravityAndWritesItsTransform) {
  RigidBody& rb = ball({0, 10, 0});
  steps(50);  // one second
  // The step integrates velocity first, then position (v_n = -g·n·dt).
  const float dt = Time::kFixedStep, g = 9.81f;
  EXPECT_NEAR(rb.velocity().y, -g, 1e-3);
  // The sum 1 + 2 + … + 50 is 1275, so the drop is 9.81 · 0.0004 · 1275 ≈ 5.003. The continuous
  // g·t²/2 gives 4.905 and would miss the tolerance.
  EXPECT_NEAR(rb.transform().position().y, 10 - g * dt * dt * 50 * 51 / 2, 1e-3);
  EXPECT_NEAR(rb.transform().position().x, 0, 1e-6);
}

TEST_F(RigidBodyTest, GravitySwitchAndWorldGravityChangeApplyAtTheNextStep) {
  RigidBody& rb = ball({0, 10, 0}, 1, false);
  steps(10);
  EXPECT_EQ(rb.velocity(), glm::vec3(0));
  EXPECT_FLOAT_EQ(rb.transform().position().y, 10);
  rb.useGravity = true;
  steps(1);
  EXPECT_NEAR(rb.velocity().y, -9.81f * Time::kFixedStep, 1e-4);
  ph().setGravity({0, -20, 0});
  steps(1);
  // The earlier step's speed stays: -0.1962 - 0.4 = -0.5962.
  EXPECT_NEAR(rb.velocity().y, (-9.81f - 20) * Time::kFixedStep, 1e-4);
}

TEST_F(RigidBodyTest, ForceModes) {
  struct Case {
    ForceMode mode;
    glm::vec3 rightAway;  // velocity right after the call
    glm::vec3 afterStep;
  };
  // With dt = 0.02, Force gives 4 / 2 · 0.02 = 0.04 and Acceleration, which ignores mass, 0.08.
  // Impulse divides by mass (2) and VelocityChange does not (4); both show before the step.
  const float dt = Time::kFixedStep;
  // Mass 2, a push of (4, 0, 0).
  const Case cases[] = {
      {ForceMode::Force, {0, 0, 0}, {4 / 2.f * dt, 0, 0}},
      {ForceMode::Acceleration, {0, 0, 0}, {4 * dt, 0, 0}},
      {ForceMode::Impulse, {2, 0, 0}, {2, 0, 0}},
      {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(enumNames(c.mode)[static_cast<int>(c.mode)]));
    RigidBody& rb = ball({0, 0, 0}, 2, false);
    steps(1);
    rb.addForce({4, 0, 0}, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.rightAway.x, 1e-5);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.afterStep.x, 1e-5);
    // Each case spawns at the origin, so a leftover ball would overlap the next one and disturb
    // its velocity.
    world().destroy(rb.gameObject());
    frames(1, 0);
  }
}

TEST_F(RigidBodyTest, ForcesBeforeTheFirstStepAndWhileDisabledAreKept) {
  RigidBody& rb = ball({0, 0, 0}, 1, false);
  rb.setVelocity({1, 0, 0});
  rb.addForce({0, 0, 5}, ForceMode::VelocityChange);
  EXPECT_EQ(rb.velocity(), glm::vec3(1, 0, 5));
  rb.setEnabled(false);
  EXPECT_EQ(rb.velocity(), glm::vec3(1, 0, 5));
  rb.setEnabled(true);
  steps(50);
  EXPECT_NEAR(rb.transform().position().x, 1, 1e-3);
  EXPECT_NEAR(rb.transform().position().z, 5, 1e-3);
}

TEST_F(RigidBodyTest, DragSlowsTheBodyAtAnyRate) {
  RigidBody& rb = ball({0, 0, 0}, 1, false);
  rb.drag = 3;  // more than Bullet's own damping accepts
  rb.setVelocity({10, 0, 0});
  steps(50);
  // Decay must be exponential: 10 · e⁻³ ≈ 0.498. Scaling by 1 - 3 · 0.02 each step would leave
  // about 0.453 and fail.
  EXPECT_NEAR(rb.velocity().x, 10 * std::exp(-3.f), 1e-3);
  EXPECT_GT(rb.velocity().x, 0);
}

TEST_F(RigidBodyTest, TorqueAndFrozenRotation) {
  RigidBody& free = ball({0, 0, 0}, 1, false);
  free.addTorque({0, 2, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(free.angularVelocity().y, 2, 1e-5);
  steps(25);
  EXPECT_NEAR(glm::angle(free.transform().rotation()), 1.0f, 1e-2);  // 2 rad/s for 0.5 s

  auto& s = sphere("Quieta", {5, 0, 0});
  RigidBody& frozen = s.gameObject().addComponent<RigidBody>();
  frozen.useGravity = false;
  frozen.freezeRotation = true;
  frozen.addTorque({0, 2, 0}, ForceMode::VelocityChange);
  frozen.addTorque({0, 50, 0}, ForceMode::Force);
  steps(10);
  EXPECT_EQ(frozen.angularVelocity(), glm::vec3(0));
  EXPECT_NEAR(glm::angle(frozen.transform().rotation()), 0, 1e-5);

  // Per axis: only Y turns.
  frozen.freezeRotation = false;
  frozen.freezeRotationX = frozen.freezeRotationZ = true;
  // This step lets the new freeze flags take hold before the torque. The result must be exactly 3,
  // so the pushes made while frozen were dropped, not stored.
  steps(1);
  frozen.addTorque({3, 3, 3}, ForceMode::VelocityChange);
  EXPECT_EQ(frozen.angularVelocity(), glm::vec3(0, 3, 0));
}

TEST_F(RigidBodyTest, TorqueForceTurnsByTheInertia) {
  // The body's inertia is that of its colliders' bounding box (a unit cube
  // around the ball): m·(1² + 1²)/12.
  RigidBody& rb = ball({0, 0, 0}, 1, false);
  steps(1);
  rb.addTorque({0, 1, 0}, ForceMode::Force);
  steps(1);
  const float inertia = 1 * (1.f + 1.f) / 12;
  // Inertia is 1/6, so one step gives 0.02 · 6 = 0.12 rad/s. A solid sphere's 0.1 would give 0.2.
  EXPECT_NEAR(rb.angularVelocity().y, Time::kFixedStep / inertia, 2e-3);
}

TEST_F(RigidBodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
  RigidBody& rb = ball({0, 5, 0});
  rb.isKinematic = true;
  rb.addForce({0, 100, 0}, ForceMode::VelocityChange);
  steps(20);
  EXPECT_FLOAT_EQ(rb.transform().position().y, 5);
  rb.movePosition({1, 2, 3});
  steps(1);
  EXPECT_EQ(rb.transform().position(), glm::vec3(1, 2, 3));
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({1, 10, 3}, {0, -1, 0}, hit, 20));
  // The ball's centre is at y = 2 and its radius is 0.5, so a ray from above meets it at 2.5.
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3);

  // Back to dynamic: it falls.
  rb.isKinematic = false;
  steps(10);
  // Ten steps drop it about 0.22. This also shows that the upward push of 100 made while kinematic
  // was not saved up, since it would lift the ball far above 2.
  EXPECT_LT(rb.transform().position().y, 2);
}

TEST_F(RigidBodyTest, TeleportKeepsTheVelocity) {
  RigidBody& rb = ball({0, 0, 0}, 1, false);
  rb.setVelocity({0, 0, 2});
  steps(10);
  rb.transform().setPosition({10, 0, 0});
  steps(10);
  EXPECT_NEAR(rb.transform().position().x, 10, 1e-4);
  // The teleport resets z to 0, so only the last ten steps count: 2 · 10 · 0.02 = 0.4.
  EXPECT_NEAR(rb.transform().position().z, 0.4f, 1e-3);
  EXPECT_NEAR(rb.velocity().z, 2, 1e-4);
}

TEST_F(RigidBodyTest, ChildColliderMovesWithTheBodyAndIsQueriedThere) {
  GameObject& hero = object("Heroe", {0, 10, 0});
  auto& rb = hero.addComponent<RigidBody>();
  rb.useGravity = false;
  auto& weapon = box("Arma", {1, 10, 0}, glm::vec3(0.5f));
  weapon.transform().setParent(&hero.transform());
  // The link to the parent's body must hold as soon as the parent is set, before any step.
  EXPECT_EQ(weapon.attachedRigidbody(), &rb);
  rb.setVelocity({0, 0, 5});
  steps(50);
  EXPECT_NEAR(weapon.transform().position().z, 5, 1e-3);
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({1, 20, 5}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.collider, &weapon);
  EXPECT_EQ(hit.rigidbody(), &rb);
  // The box is 0.5 high and centred at y = 10, so its top is at 10.25.
  EXPECT_NEAR(hit.point.y, 10.25f, 1e-3);

  // Without the body the child collider is static again.
  rb.setEnabled(false);
  EXPECT_EQ(weapon.attachedRigidbody(), nullptr);
  ASSERT_TRUE(ph().raycast({1, 20, 5}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RigidBodyTest, LandsOnTheGroundAndRests) {
  box("Suelo", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody& rb = ball({0, 3, 0});
  steps(150);
  // The ground's top is at y = 0, so the ball's centre rests one radius above it. Landing takes
  // about 0.7 s of the 3 s, which leaves time to settle.
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb.velocity().y, 0, 0.05f);
}

TEST_F(RigidBodyTest, NonPositiveMassIsReportedOnceAndClamped) {
  RigidBody& rb = ball({0, 0, 0}, 0, false);
  steps(3);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "La masa del RigidBody de \"Bola\""), 1);
  rb.addForce({1, 0, 0}, ForceMode::VelocityChange);
  steps(1);
  // VelocityChange ignores mass, so this holds whatever value the mass is clamped to; it shows the
  // body still moves.
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5);
}

}  // namespace
}  // namespace savia::test
