/*
 * Checks that a LineRenderer stores, resizes and returns its points by index, reports bad indices
 * without changing anything, and turns local points into world ones through its object's
 * transform.
 */
#include "platform/render/line_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

class LineRendererTest : public WorldTest {};

TEST_F(LineRendererTest, PointsAreSetByIndexAndBadIndicesAreReported) {
  GameObject& o = world().createObject("Rayo");
  auto& line = o.addComponent<LineRenderer>();
  ASSERT_EQ(line.positionCount(), 2);
  line.setPosition(0, {1, 2, 3});
  line.setPosition(1, {4, 5, 6});
  EXPECT_EQ(line.getPosition(1), glm::vec3(4, 5, 6));

  // Below the range, just past the end of two points, and far beyond it.
  for (int bad : {-1, 2, 100}) {
    line.setPosition(bad, {9, 9, 9});
    EXPECT_EQ(line.getPosition(bad), glm::vec3(0));
  }
  EXPECT_EQ(line.positions, (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}}));
  // Three bad indices, each used in one set and one get, make 3 * 2 = 6 errors naming the object.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Rayo"), 6);

  line.setPositionCount(4);
  EXPECT_EQ(line.getPosition(3), glm::vec3(4, 5, 6)) << "new points start at the last one";
  line.setPositionCount(1);
  EXPECT_EQ(line.positions, (std::vector<glm::vec3>{{1, 2, 3}}));
  // A negative count leaves the single remaining point in place.
  line.setPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 1);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
  GameObject& o = world().createObject("Rayo");
  o.transform().setPosition({10, 0, 0});
  o.transform().setEulerAngles({0, 90, 0});
  auto& line = o.addComponent<LineRenderer>();
  line.setPositions({{0, 0, 0}, {0, 0, 2}});
  EXPECT_EQ(line.worldPositions(), line.positions) << "world-space points are taken as they are";
  line.useWorldSpace = false;
  auto w = line.worldPositions();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(glm::distance(w[0], glm::vec3(10, 0, 0)), 0, 1e-5);
  // Yaw 90 turns the local (0, 0, 2) into (2, 0, 0), and the object's position adds 10 in x.
  EXPECT_NEAR(glm::distance(w[1], glm::vec3(12, 0, 0)), 0, 1e-5);
}

}  // namespace
}  // namespace savia::test
