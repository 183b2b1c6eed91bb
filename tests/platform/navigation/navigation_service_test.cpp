/*
 * Lays out walkable and obstacle markers, then asks the navigation service for the nearest mesh
 * point and checks what comes back. A query brings the mesh up to date with moved, added, disabled
 * or deactivated markers by itself, while an edited size field needs a frame first, so the order
 * of edits, frames and queries matters here. Build statistics show how much of the mesh a change
 * touched. The last tests load scenes from JSON files and check the mesh, the agent's fields and
 * the failure on a bad value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "nav_fixture.h"

namespace savia::test {
namespace {

using NavMeshQueryTest = NavTest;

// A 20 x 20 m plane at y = 0 with a 4 x 3 x 4 m house in the middle; the
// mesh keeps the build radius (0.5 m, rounded up to whole voxels, and a ledge
// voxel) off edges and walls.
struct SampleCase {
  const char* what;
  glm::vec3 point;
  float maxDistance;
  bool hit;
  glm::vec3 expected;  // when hit (x, z compared; y within a voxel)
  // Allowed error in x and z; it is wider for points beside an edge or wall, where voxel rounding
  // shifts the border.
  float tolerance;
};

TEST_F(NavMeshQueryTest, NearestPointWithinAndBeyondTheDistance) {
  ground({0, 0, 0}, {20, 0, 20});
  box({0, 1.5f, 0}, {4, 3, 4});
  // The mesh ends near x = 9.3, so from x = 12 it is about 2.7 m away: a reach of 3 finds it and 2
  // does not. Inside the house, z = 1 to z = 2.7 is 1.7 m, within the reach of 5.
  const SampleCase cases[] = {
      {"above the ground", {5, 0.5f, 5}, 1.f, true, {5, 0, 5}, 0.05f},
      {"on the ground, tiny radius", {-6, 0, 3}, 0.2f, true, {-6, 0, 3}, 0.05f},
      {"beside the ground, in reach", {12, 0, 0}, 3.f, true, {9.3f, 0, 0}, 0.25f},
      {"beside the ground, out of reach", {12, 0, 0}, 2.f, false, {}, 0},
      {"inside the house", {0, 0, 1}, 5.f, true, {0, 0, 2.7f}, 0.25f},
      {"on the roof", {0, 3, 0}, 2.f, false, {}, 0},
      {"high above the ground", {5, 10, 5}, 5.f, false, {}, 0},
      {"zero distance", {5, 0, 5}, 0.f, false, {}, 0},
      {"negative distance", {5, 0, 5}, -1.f, false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    // Starts as the opposite of the expected answer, so the query has to write the flag on a miss
    // as well as on a hit.
    hit.hit = !c.hit;
    EXPECT_EQ(nav().samplePosition(c.point, c.maxDistance, hit), c.hit);
    EXPECT_EQ(hit.hit, c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
    EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
    EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
    EXPECT_NEAR(hit.distance, glm::distance(c.point, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
  }
}

TEST_F(NavMeshQueryTest, WithoutMarkersThereIsNoMesh) {
  NavMeshHit hit;
  EXPECT_FALSE(nav().samplePosition({0, 0, 0}, 100.f, hit));
  EXPECT_FALSE(nav().hasNavMesh());
  EXPECT_FALSE(world().service<NavigationService>().samplePosition({0, 0, 0}, 100.f, hit));
}

TEST_F(NavMeshQueryTest, MeshFollowsMarkerMovesBeforeTheNextQueryAndEditsByTheNextFrame) {
  NavWalkable& g = ground({0, 0, 0}, {10, 0, 10});
  NavMeshHit hit;
  // No frame has run yet: the first query builds the mesh.
  ASSERT_TRUE(nav().samplePosition({0, 0, 0}, 0.5f, hit));
  EXPECT_FALSE(nav().samplePosition({30, 0, 0}, 0.5f, hit));

  g.transform().setPosition({30, 0, 0});  // moved by hand
  EXPECT_TRUE(nav().samplePosition({30, 0, 0}, 0.5f, hit));
  EXPECT_FALSE(nav().samplePosition({0, 0, 0}, 0.5f, hit));

  // Field changes are read once a frame, like the physics shapes.
  g.size = {30, 0, 10};
  frames(1);
  // Centred on x = 30 and now 30 m long, the ground spans 15 to 45; at its old 10 m it ended at
  // 35.
  EXPECT_TRUE(nav().samplePosition({42, 0, 0}, 0.5f, hit));

  // A parent's move counts too.
  GameObject& holder = world().createObject("Grupo");
  g.transform().setParent(&holder.transform());
  holder.transform().setPosition({0, 0, 100});
  EXPECT_TRUE(nav().samplePosition({30, 0, 100}, 0.5f, hit));

  NavObstacle& house = box({30, 1, 100}, {4, 2, 4});
  ASSERT_TRUE(nav().samplePosition({30, 0, 100}, 5.f, hit));
  // The house reaches 2 m from its centre on both axes, so a point outside it is at least 2 m away
  // along x or z.
  EXPECT_GE(std::max(std::abs(hit.position.x - 30), std::abs(hit.position.z - 100)), 2.f);

  house.gameObject().setActive(false);
  ASSERT_TRUE(nav().samplePosition({30, 0, 100}, 5.f, hit));
  EXPECT_LT(hit.distance, 0.2f);

  g.setEnabled(false);
  // This was the only walkable marker, so no mesh is left at all.
  EXPECT_FALSE(nav().samplePosition({30, 0, 100}, 5.f, hit));
  EXPECT_FALSE(nav().hasNavMesh());
}

TEST_F(NavMeshQueryTest, ObstacleChangesRebuildOnlyTheTilesTheyTouch) {
  ground({0, 0, 0}, {200, 0, 200});
  NavObstacle& house = box({10, 2, 10}, {6, 4, 6});
  ASSERT_TRUE(nav().hasNavMesh());
  const int tiles = nav().lastBuild().tiles;
  // Enough tiles for the limits of 4 and 8 below to tell a partial rebuild from a full one.
  ASSERT_GT(tiles, 16);
  EXPECT_EQ(nav().lastBuild().tilesRebuilt, tiles);

  NavMeshHit hit;
  world().destroy(house.gameObject());
  // A destroyed object goes at the end of the frame, so its obstacle still counts until one has
  // run.
  frames(1);
  ASSERT_TRUE(nav().samplePosition({10, 0, 10}, 1.f, hit));  // its ground is floor again
  EXPECT_LT(hit.distance, 0.2f);
  EXPECT_GE(nav().lastBuild().tilesRebuilt, 1);
  // A footprint smaller than a tile touches four at most, when it lies across a tile corner.
  EXPECT_LE(nav().lastBuild().tilesRebuilt, 4);
  EXPECT_EQ(nav().lastBuild().tiles, tiles);

  NavObstacle& shed = box({-50, 1, 60}, {4, 2, 4}, "Cobertizo");
  ASSERT_TRUE(nav().samplePosition({-50, 0, 60}, 5.f, hit));
  EXPECT_GE(std::max(std::abs(hit.position.x + 50), std::abs(hit.position.z - 60)), 2.f);
  EXPECT_LE(nav().lastBuild().tilesRebuilt, 4);

  shed.transform().setPosition({60, 1, -50});  // moved: both places change
  ASSERT_TRUE(nav().samplePosition({-50, 0, 60}, 1.f, hit));
  EXPECT_LT(hit.distance, 0.2f);
  ASSERT_TRUE(nav().samplePosition({60, 0, -50}, 5.f, hit));
  EXPECT_GE(std::max(std::abs(hit.position.x - 60), std::abs(hit.position.z + 50)), 2.f);
  // Up to four tiles for the place it left and four for the place it took.
  EXPECT_LE(nav().lastBuild().tilesRebuilt, 8);
}

TEST_F(NavMeshQueryTest, RotatedAndScaledMarkersTakeTheTransform) {
  NavWalkable& g = ground({0, 0, 0}, {10, 0, 2});
  g.transform().setEulerAngles({0, 90, 0});  // the long side now runs along z
  g.transform().setLocalScale({2, 1, 1});    // and is 20 m long
  NavMeshHit hit;
  // The scaled strip reaches z = 10; unscaled it would end at z = 5 and miss this point.
  EXPECT_TRUE(nav().samplePosition({0, 0, 8}, 0.3f, hit));
  // Without the rotation the strip would run along x and cover this point.
  EXPECT_FALSE(nav().samplePosition({8, 0, 0}, 0.3f, hit));
}

TEST_F(NavMeshQueryTest, InvalidMarkersAreReportedAndSkipped) {
  world().log().clearCapture();
  ground({0, 0, 0}, {20, 0, 20});
  ground({50, 0, 0}, {0, 0, 10}, "Plano roto");
  box({0, 0, 0}, {2, 0, 2}, "Caja plana");
  NavMeshHit hit;
  EXPECT_TRUE(nav().samplePosition({0, 0, 0}, 0.5f, hit));  // the flat obstacle blocks nothing
  EXPECT_FALSE(nav().samplePosition({50, 0, 0}, 0.5f, hit));
  // Two queries have run, yet the marker is reported once, not once per query.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Plano roto"), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Caja plana"), 1);
}

TEST_F(NavMeshQueryTest, RaisedWalkableBoxIsFloorOnTopOnly) {
  ground({0, 0, 0}, {30, 0, 30});
  ground({0, 1, 0}, {10, 2, 10}, "Plataforma");  // 2 m tall box standing on the ground
  NavMeshHit hit;
  // The box is centred at y = 1 and 2 m tall, so its top is at y = 2, 0.2 m below this point.
  ASSERT_TRUE(nav().samplePosition({0, 2.2f, 0}, 0.5f, hit));
  EXPECT_NEAR(hit.position.y, 2.f, 0.15f);
  // Its hollow inside is not floor: from ground level the nearest point is
  // its top (2 m up), not a cell under it.
  ASSERT_TRUE(nav().samplePosition({0, 0, 0}, 3.f, hit));
  // The open ground around the box starts more than 5 m away, beyond the 3 m reach, so only the
  // top can answer.
  EXPECT_NEAR(hit.position.y, 2.f, 0.15f);
}

TEST_F(NavMeshQueryTest, SceneLoadBuildsTheMeshAndReadsTheFields) {
  const auto file = tempDir() / "Pueblo.json";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the load reads it.
  std::ofstream(file) << R"({"objects": [
    {"name": "Suelo", "components": [{"type": "NavWalkable", "fields": {"size": [40, 0, 40]}}]},
    {"name": "Casa", "position": [0, 2, 0], "components": [{"type": "NavObstacle", "fields": {"center": [0, 0, 1], "size": [6, 4, 6]}}]},
    {"name": "Zombi", "position": [-10, 0, 0], "components": [{"type": "NavMeshAgent", "fields": {
      "speed": 5, "acceleration": 12, "angularSpeed": 500, "radius": 0.3, "height": 1.8, "stoppingDistance": 1,
      "baseOffset": 0.1, "isStopped": true, "updateRotation": false, "obstacleAvoidance": "Low"}}]}
  ]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow(file.string()));
  // No frame is stepped after the load: the mesh, the crowd and the agent's place on it must be
  // ready when the call returns.
  EXPECT_GT(nav().lastBuild().tiles, 0);
  EXPECT_EQ(nav().lastBuild().walkables, 1);
  EXPECT_EQ(nav().lastBuild().obstacles, 1);
  EXPECT_GE(nav().crowdCapacity(), 1);

  auto* a = world().find("Zombi")->getComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->speed, 5);
  EXPECT_FLOAT_EQ(a->acceleration, 12);
  EXPECT_FLOAT_EQ(a->angularSpeed, 500);
  EXPECT_FLOAT_EQ(a->radius, 0.3f);
  EXPECT_FLOAT_EQ(a->height, 1.8f);
  EXPECT_FLOAT_EQ(a->stoppingDistance, 1);
  EXPECT_FLOAT_EQ(a->baseOffset, 0.1f);
  EXPECT_TRUE(a->isStopped);
  EXPECT_FALSE(a->updateRotation);
  EXPECT_EQ(a->obstacleAvoidance, ObstacleAvoidance::Low);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().y, 0.1f, 0.15f);  // stands on the mesh, raised by its offset

  // The house's box is offset by its centre: (0, 2, 1), 6 x 4 x 6.
  NavMeshHit hit;
  ASSERT_TRUE(nav().samplePosition({0, 0, 3.5f}, 5.f, hit));
  // The box's far face is at z = 1 + 6 / 2 = 4. The query starts inside the house at z = 3.5 and
  // must come out past that face.
  EXPECT_GE(hit.position.z, 4.f - 0.05f);
}

TEST_F(NavMeshQueryTest, UnknownAvoidanceNameFailsTheSceneLoad) {
  const auto file = tempDir() / "Malo.json";
  std::ofstream(file) << R"({"objects": [
    {"name": "Zombi", "components": [{"type": "NavMeshAgent", "fields": {"obstacleAvoidance": "Maxima"}}]}]})";
  // Drops earlier messages, so the one found below comes from this load and names the rejected
  // value.
  world().log().clearCapture();
  EXPECT_FALSE(world().service<SceneService>().loadSceneNow(file.string()));
  EXPECT_TRUE(world().log().hasCaptured("Maxima"));
}

}  // namespace
}  // namespace savia::test
