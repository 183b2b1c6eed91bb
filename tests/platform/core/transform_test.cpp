/*
 * Checks the transform hierarchy and the angle conventions under it. The Euler tests fix the
 * rotation order and the range of the returned angles. The others build small parent and child
 * trees and check world and local poses, conversions between the two spaces, refused loops, aiming
 * and moving, and the version counter. Results are compared within a small tolerance, since they
 * pass through float rotations.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

void expectNear(const glm::vec3& got, const glm::vec3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// Euler angles name the same rotation: compare the rotated axes.
void expectSameRotation(const glm::quat& a, const glm::quat& b) {
  // The quaternions q and -q are the same rotation with opposite components, so comparing
  // components could fail on equal rotations. The three rotated axes settle it.
  for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) expectNear(a * axis, b * axis);
}

TEST(EulerTest, AnglesRoundTripInTheEngineOrderAndComeBackIn0To360) {
  const std::vector<glm::vec3> cases = {{0, 0, 0},    {0, 90, 0},    {30, 45, 60},  {-30, 200, 10},
                                        {89, 10, 10}, {10, -170, 5}, {0, 0, 359.5f}, {45, 0, 0}};
  for (const auto& deg : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{deg.x, deg.y, deg.z}));
    const glm::quat q = quatFromEuler(deg);
    // The angles need not come back as they were given: -30, for one, lies outside the returned
    // range. The test therefore rebuilds a rotation from the result and compares that.
    const glm::vec3 back = eulerFromQuat(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
    expectSameRotation(quatFromEuler(back), q);
  }
  // Z first, then X, then Y: a yaw of 90 turns forward (+Z) to +X.
  expectNear(quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  // A positive turn about X tips forward downwards, to -Y.
  expectNear(quatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // This case tells the orders apart. With Z first, +X goes to +Y and the yaw leaves it there.
  // With the yaw first, +X would go to -Z and the turn about Z would leave it at -Z.
  expectNear(quatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), quatFromEuler({0, 90, 0}) * glm::vec3(0, 1, 0));
}

using TransformTest = WorldTest;

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessToldOtherwise) {
  GameObject& parent = world().createObject("padre");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  GameObject& child = world().createObject("hijo");
  child.transform().setPosition({10, 0, 4});
  const glm::quat rotation = child.transform().rotation();

  child.transform().setParent(&parent.transform());
  expectNear(child.transform().position(), {10, 0, 4});
  expectSameRotation(child.transform().rotation(), rotation);
  // The world scale stays at 1 although the parent is scaled by 2, so the child's local scale has
  // to be halved on attaching.
  expectNear(child.transform().lossyScale(), {1, 1, 1});
  expectNear(child.transform().localPosition(), {-2, 0, 0});  // 4 along the parent's -X, at scale 2
  EXPECT_EQ(child.path(), "padre/hijo");
  EXPECT_EQ(child.transform().siblingIndex(), 0);

  GameObject& other = world().createObject("otro");
  other.transform().setLocalPosition({1, 0, 0});
  other.transform().setParent(&parent.transform(), false);
  EXPECT_EQ(other.transform().localPosition(), glm::vec3(1, 0, 0));
  // Without keeping the world pose, the local offset is taken through the parent: (1, 0, 0) is
  // scaled to (2, 0, 0), the yaw of 90 turns it to (0, 0, -2), and the parent's position gives
  // (10, 0, -2).
  expectNear(other.transform().position(), {10, 0, -2});
  EXPECT_EQ(other.transform().siblingIndex(), 1);

  child.transform().setParent(nullptr);
  expectNear(child.transform().position(), {10, 0, 4});
  EXPECT_EQ(child.transform().parent(), nullptr);
}

TEST_F(TransformTest, AParentCannotBecomeTheChildOfItsOwnDescendant) {
  GameObject& a = world().createObject("a");
  GameObject& b = world().createObject("b", &a.transform());
  GameObject& c = world().createObject("c", &b.transform());
  // This would close the loop a, b, c, a. The request is ignored and the tree stays as it was, as
  // it is when an object is made its own parent.
  a.transform().setParent(&c.transform());
  a.transform().setParent(&a.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_TRUE(c.transform().isChildOf(a.transform()));
  // A transform counts as a child of itself here, which callers must allow for.
  EXPECT_TRUE(a.transform().isChildOf(a.transform()));
  EXPECT_FALSE(a.transform().isChildOf(c.transform()));
  EXPECT_EQ(c.transform().root(), &a.transform());
}

TEST_F(TransformTest, PointsAndDirectionsConvertBothWays) {
  GameObject& p = world().createObject("p");
  p.transform().setPosition({1, 2, 3});
  p.transform().setEulerAngles({20, 70, 10});
  // Unequal scales above a child with its own rotation produce shear, which a single position,
  // rotation and scale cannot hold. That makes this a strict test that transformPoint agrees with
  // the full matrix.
  p.transform().setLocalScale({2, 3, 4});
  GameObject& c = world().createObject("c", &p.transform());
  c.transform().setLocalPosition({0.5f, -1, 2});
  c.transform().setLocalEulerAngles({0, 30, 0});
  for (const glm::vec3 v : {glm::vec3(1, 0, 0), glm::vec3(-2, 5, 0.5f), glm::vec3(0)}) {
    expectNear(c.transform().inverseTransformPoint(c.transform().transformPoint(v)), v);
    expectNear(c.transform().inverseTransformDirection(c.transform().transformDirection(v)), v);
    const glm::vec4 viaMatrix = c.transform().localToWorld() * glm::vec4(v, 1);
    expectNear(glm::vec3(viaMatrix), c.transform().transformPoint(v));
  }
  expectNear(c.transform().position(), p.transform().transformPoint({0.5f, -1, 2}));
  expectNear(c.transform().forward(), c.transform().rotation() * glm::vec3(0, 0, 1));
}

TEST_F(TransformTest, LookAtTranslateAndRotate) {
  Transform& t = world().createObject("t").transform();
  t.setPosition({0, 0, 0});
  t.lookAt({3, 0, 3});
  expectNear(t.forward(), glm::normalize(glm::vec3(3, 0, 3)));
  expectNear(t.up(), {0, 1, 0});
  // The viewing direction is now parallel to the up axis, so their cross product is zero and gives
  // no sideways axis to build a rotation from.
  t.lookAt({0, 5, 0});  // straight up: still a valid rotation
  expectNear(t.forward(), {0, 1, 0});
  t.lookAt({0, 0, 0});  // onto itself: nothing changes
  expectNear(t.forward(), {0, 1, 0});

  t.setRotation(quatFromEuler({0, 90, 0}));
  t.translate({0, 0, 1});  // along its own forward (+X now)
  expectNear(t.position(), {1, 0, 0});
  // With true the offset is taken along the world axes, so it adds 1 to Z although the object
  // faces +X.
  t.translate({0, 0, 1}, true);
  expectNear(t.position(), {1, 0, 1});
  // The yaw of 90 grows to 180, which turns forward to -Z.
  t.rotate({0, 90, 0});
  expectNear(t.forward(), {0, 0, -1});
  EXPECT_NEAR(t.eulerAngles().y, 180, 1e-3);
}

TEST_F(TransformTest, EveryChangeOfThePoseRaisesTheVersion) {
  Transform& t = world().createObject("t").transform();
  unsigned long v = t.version();
  const std::vector<std::function<void()>> changes = {
      [&] { t.setLocalPosition({1, 0, 0}); }, [&] { t.setPosition({2, 0, 0}); },
      [&] { t.setLocalRotation(quatFromEuler({0, 10, 0})); }, [&] { t.setEulerAngles({0, 20, 0}); },
      [&] { t.setLocalScale({2, 2, 2}); }, [&] { t.translate({1, 0, 0}); }, [&] { t.rotate({0, 5, 0}); },
      [&] { t.lookAt({5, 5, 5}); }, [&] { t.setParent(&world().createObject("p").transform()); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Each change is measured against the version left by the one before. The check asks for a
    // higher number, not for exactly one more, so a call may raise it several times. The last
    // change reparents and keeps the world pose, and has to count as well.
    changes[i]();
    EXPECT_GT(t.version(), v) << "change " << i;
    v = t.version();
  }
}

}  // namespace
}  // namespace savia::test
