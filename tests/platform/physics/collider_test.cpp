/*
 * Checks the collider components: the world bounds they report, what rays and spheres find on
 * them, how broken mesh or terrain data is handled, and how scene files fill their fields. Objects
 * come from the PhysicsTest helpers or are built by hand, with fields set after the component is
 * added, and the physics service is then queried. The data-file tests go through loadScene, which
 * sends JSON text through a temporary file and the scene service. Numbers are chosen so that the
 * expected results can be worked out by hand from position, size and scale.
 */
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <fstream>

#include "physics_fixture.h"

namespace savia::test {
namespace {

class ColliderTest : public PhysicsTest {
 public:
  // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
  // file closed before loadSceneNow opens it. Each call overwrites the same file. Returns false
  // when the scene data is refused.
  bool loadScene(const std::string& text) {
    const auto file = tempDir() / "fisica.json";
    std::ofstream(file) << text;
    return world().service<SceneService>().loadSceneNow(file.string());
  }
};

// Extents are half sizes, measured from the center along the world axes. The number in a failure
// message is the axis: 0 is x, 1 is y, 2 is z.
void expectBounds(const Bounds& b, const glm::vec3& center, const glm::vec3& extents) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.center[i], center[i], 1e-4) << "center " << i;
    EXPECT_NEAR(b.extents[i], extents[i], 1e-4) << "extents " << i;
  }
}

TEST_F(ColliderTest, BoundsFollowShapeTransformAndScale) {
  auto& plain = box("Caja", {1, 2, 3}, {2, 4, 6});
  plain.center = {1, 0, 0};
  // The collider's own center is added to the object's position: (1, 2, 3) + (1, 0, 0) = (2, 2,
  // 3). The size (2, 4, 6) halves to (1, 2, 3).
  expectBounds(plain.bounds(), {2, 2, 3}, {1, 2, 3});

  auto& turned = box("Girada", {0, 0, 0}, {2, 2, 2});
  turned.transform().setEulerAngles({0, 45, 0});
  // Bounds stay aligned to the world axes, so a turned box needs larger ones: with half sides of
  // 1, x and z reach cos 45° + sin 45° = √2. The turn is about y, which leaves that extent at 1.
  expectBounds(turned.bounds(), {0, 0, 0}, {std::sqrt(2.f), 1, std::sqrt(2.f)});

  auto& ball = sphere("Bola", {0, 0, 0}, 1);
  ball.transform().setLocalScale({1, 3, 2});  // the largest axis scales the radius
  expectBounds(ball.bounds(), {0, 0, 0}, {3, 3, 3});

  GameObject& cap = object("Capsula", {0, 5, 0});
  auto& c = cap.addComponent<CapsuleCollider>();
  c.direction = CapsuleDirection::Z;
  c.radius = 0.5f;
  c.height = 4;
  // The height includes the round caps: 4 along Z gives an extent of 2, not 2 plus the radius.
  // Across the axis only the radius counts.
  expectBounds(c.bounds(), {0, 5, 0}, {0.5f, 0.5f, 2});

  GameObject& mesh = object("Malla", {10, 0, 0});
  auto& m = mesh.addComponent<MeshCollider>();
  m.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 1, 4}};
  m.triangles = {0, 1, 2};
  // The vertices span (0, 0, 0) to (2, 1, 4), so the local center is (1, 0.5, 2); the object's x
  // of 10 moves it to 11.
  expectBounds(m.bounds(), {11, 0.5f, 2}, {1, 0.5f, 2});

  GameObject& ground = object("Terreno", {-50, 0, -50});
  auto& t = ground.addComponent<TerrainCollider>();
  t.size = {100, 10, 100};
  t.samplesX = t.samplesZ = 2;
  t.heights = {0, 0, 0.5f, 1};
  // A terrain grows from its object's position towards +x and +z instead of being centred on it:
  // -50 + 100 / 2 = 0. Heights are fractions of size.y, so the highest sample, 1, stands at 10 and
  // the middle is at 5.
  expectBounds(t.bounds(), {0, 5, 0}, {50, 5, 50});

  // Bounds stay available while the collider is off.
  plain.setEnabled(false);
  expectBounds(plain.bounds(), {2, 2, 3}, {1, 2, 3});
}

TEST_F(ColliderTest, TerrainHeightsAreWhereTheRaysLand) {
  GameObject& ground = object("Terreno", {0, 1, 0});
  auto& t = ground.addComponent<TerrainCollider>();
  t.size = {10, 4, 20};
  t.samplesX = 3;  // x = 0, 5, 10
  t.samplesZ = 2;  // z = 0, 20
  // Samples run along x first, one row per z. Both rows are equal, so the ground is a ramp that
  // rises with x alone.
  t.heights = {0, 0.5f, 1, 0, 0.5f, 1};
  struct Case {
    float x, z, y;
  };
  // Expected y is the object's 1 plus 4 · x / 10: x = 7.5 gives 1 + 3 = 4, and x = 9.9 gives 4.96.
  // The z values vary to show that they make no difference here.
  for (const Case c : {Case{0.5f, 10, 1.2f}, Case{5, 3, 3}, Case{7.5f, 17, 4}, Case{9.9f, 0.1f, 4.96f}}) {
    SCOPED_TRACE(c.x);
    RaycastHit hit;
    ASSERT_TRUE(ph().raycast({c.x, 50, c.z}, {0, -1, 0}, hit, 100));
    EXPECT_NEAR(hit.point.y, c.y, 1e-3);
    EXPECT_EQ(hit.collider, &t);
  }
  RaycastHit hit;
  EXPECT_FALSE(ph().raycast({11, 50, 5}, {0, -1, 0}, hit, 100));  // past the edge

  // With no heights the ground is flat at the object's height.
  GameObject& flat = object("Llano", {100, -2, 100});
  flat.addComponent<TerrainCollider>().size = {50, 30, 50};
  ASSERT_TRUE(ph().raycast({125, 10, 125}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, -2, 1e-3);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3);
}

TEST_F(ColliderTest, MeshIsHitOnItsTriangles) {
  GameObject& roof = object("Tejado", {0, 3, 0});
  auto& m = roof.addComponent<MeshCollider>();
  // The last vertex is the apex, at world height 3 + 1 = 4.
  m.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {0, 1, 0}};
  m.triangles = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};  // a pyramid without floor
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 10, 0}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, 4, 1e-3);
  // x = 1 is halfway between the apex and the edge at x = 2, so the face has dropped half of its
  // height: 3 + 0.5 = 3.5.
  ASSERT_TRUE(ph().raycast({1, 10, 0}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3);
  const auto all = ph().raycastAll({0, 10, 0}, {0, -1, 0}, 100);
  EXPECT_EQ(all.size(), 1u);  // the apex touches four triangles, one collider
}

// Each case adds a collider with unusable data. It must stay out of rays and overlaps, and log one
// error that names the object or the numbers at fault.
TEST_F(ColliderTest, BadMeshAndTerrainDataAreReportedAndInert) {
  struct Case {
    const char* label;
    std::function<void(GameObject&)> make;
    const char* message;
  };
  const Case cases[] = {
      {"incomplete triangle",
       [](GameObject& o) {
         auto& m = o.addComponent<MeshCollider>();
         m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         m.triangles = {0, 1};
       },
       "El MeshCollider de \"Malo\" tiene 2 índices"},
      {"index out of range",
       [](GameObject& o) {
         auto& m = o.addComponent<MeshCollider>();
         m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         m.triangles = {0, 1, 7};
       },
       "usa el vértice 7 (índice 2) y solo tiene 3"},
      {"too few samples",
       [](GameObject& o) {
         auto& t = o.addComponent<TerrainCollider>();
         t.samplesX = 1;
         t.samplesZ = 4;
         t.heights = {0, 0, 0, 0};
       },
       "necesita al menos 2 × 2 muestras"},
      {"heights do not match the grid",
       [](GameObject& o) {
         auto& t = o.addComponent<TerrainCollider>();
         t.samplesX = t.samplesZ = 3;
         t.heights = {0, 0, 0, 0};
       },
       "tiene 4 alturas para 3 × 3 muestras"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The counts below are per case, so errors captured in the previous one have to go first.
    world().log().clearCapture();
    GameObject& o = object("Malo", {0, 0, 0});
    c.make(o);  // fields set after the component joined the scene
    RaycastHit hit;
    EXPECT_FALSE(ph().raycast({0.2f, 10, 0.2f}, {0, -1, 0}, hit, 100));
    EXPECT_TRUE(ph().overlapSphere({0.2f, 0, 0.2f}, 1).empty());
    // No frame has run since the fields were filled in, so it is the queries above that examined
    // the data and reported it. Two queries still make one report.
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.message), 1);
    steps(2);  // no repeated report
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.message), 1);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "no choca con nada"), 1);
    // Destruction completes when a frame ends, so a frame without elapsed time is run to clear
    // this object away before the next case builds another with the same name.
    world().destroy(o);
    frames(1, 0);
  }
}

TEST_F(ColliderTest, EditedMeshDataIsPickedUpOnSync) {
  GameObject& o = object("Plataforma", {0, 0, 0});
  auto& m = o.addComponent<MeshCollider>();
  m.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  m.triangles = {0, 1, 2};
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 0, 1e-3);
  // The edit changes neither the vector's length nor its address, so a check of those alone would
  // miss it; the contents have to be compared or read again.
  for (auto& v : m.vertices) v.y = 2;  // same sizes, same storage
  ph().syncTransforms();
  ASSERT_TRUE(ph().raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 2, 1e-3);
}

TEST_F(ColliderTest, CharacterControllerIsASwitchableCapsule) {
  GameObject& hero = object("Heroe", {0, 1, 0});
  auto& cc = hero.addComponent<CharacterController>();
  EXPECT_EQ(cc.shape(), ColliderShape::Capsule);
  // With default fields the capsule is 2 high and 0.5 in radius, centred on the object. Its top is
  // therefore at 1 + 1 = 2, where the ray below lands.
  expectBounds(cc.bounds(), {0, 1, 0}, {0.5f, 1, 0.5f});
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 10, 0}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, 2, 1e-3);
  cc.setEnabled(false);
  EXPECT_FALSE(ph().raycast({0, 10, 0}, {0, -1, 0}, hit, 100));
}

TEST_F(ColliderTest, CreationOrderIsStrictlyIncreasing) {
  auto& a = box("A", {0, 0, 0});
  auto& b = sphere("B", {0, 0, 0});
  // The clone's collider must get a new index of its own instead of copying the one of its source,
  // because overlap results and contact events are ordered by it.
  GameObject& clone = world().instantiate(a.gameObject());
  auto* c = clone.getComponent<BoxCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_LT(a.creationIndex(), b.creationIndex());
  EXPECT_LT(b.creationIndex(), c->creationIndex());
  EXPECT_EQ(c->size, a.size);
}

TEST_F(ColliderTest, DataFilesSetEveryField) {
  ASSERT_TRUE(loadScene(R"({"objects": [
    {"id": "heroe", "name": "Heroe", "position": [0, 5, 0], "components": [
      {"type": "RigidBody", "fields": {"mass": 3, "drag": 2, "angularDrag": 0.5, "useGravity": false,
        "isKinematic": false, "freezeRotation": true, "freezePositionY": true}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4, "height": 1.8, "direction": "Z"}},
      {"type": "CharacterController", "enabled": false, "fields": {"radius": 0.3, "height": 1.5, "slopeLimit": 50}}
    ], "children": [
      {"name": "Pies", "position": [0, -1, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}}]}
    ]},
    {"name": "Suelo", "components": [
      {"type": "BoxCollider", "fields": {"size": [50, 1, 50], "center": [0, -0.5, 0]}},
      {"type": "TerrainCollider", "fields": {"size": [10, 2, 10], "samplesX": 2, "samplesZ": 2, "heights": [0, 0.5, 0.5, 1]}},
      {"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2]}}
    ]}
  ]})"));
  GameObject* hero = world().find("Heroe");
  ASSERT_NE(hero, nullptr);
  auto* rb = hero->getComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 3);
  EXPECT_EQ(rb->drag, 2);
  EXPECT_EQ(rb->angularDrag, 0.5f);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_TRUE(rb->freezePositionY);
  auto* cap = hero->getComponent<CapsuleCollider>();
  EXPECT_EQ(cap->direction, CapsuleDirection::Z);
  EXPECT_EQ(cap->center, glm::vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(cap->height, 1.8f);
  auto* cc = hero->getComponent<CharacterController>();
  EXPECT_FALSE(cc->enabled());
  EXPECT_FLOAT_EQ(cc->slopeLimit, 50);
  auto* feet = world().find("Heroe/Pies")->getComponent<SphereCollider>();
  EXPECT_TRUE(feet->isTrigger);
  // Pies has no body of its own; its collider belongs to the one on its parent.
  EXPECT_EQ(feet->attachedRigidbody(), rb);
  auto* ground = world().find("Suelo");
  EXPECT_EQ(ground->getComponent<TerrainCollider>()->heights.size(), 4u);
  EXPECT_EQ(ground->getComponent<MeshCollider>()->triangles.size(), 3u);
  // Enabled ones are in the physics scene: capsule, feet, box, terrain, mesh.
  EXPECT_EQ(ph().colliderCount(), 5);
  // Only Heroe carries a RigidBody. The colliders on Suelo are static and add no body.
  EXPECT_EQ(ph().bodyCount(), 1);
}

TEST_F(ColliderTest, BadFieldValuesAreRejectedWithTheirPlace) {
  EXPECT_FALSE(loadScene(R"({"objects": [{"name": "X", "components": [
    {"type": "CapsuleCollider", "fields": {"direction": "W"}}]}]})"));
  EXPECT_TRUE(world().log().hasCaptured("unknown value \"W\""));
  EXPECT_FALSE(loadScene(R"({"objects": [{"name": "X", "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 2]}}]}]})"));
  EXPECT_TRUE(world().log().hasCaptured("expected an array of 3 numbers"));
  // Neither refused file may leave a collider behind in the physics scene.
  EXPECT_EQ(ph().colliderCount(), 0);
  // Numbers name capsule directions too.
  ASSERT_TRUE(loadScene(R"({"objects": [{"name": "X", "components": [
    {"type": "CapsuleCollider", "fields": {"direction": 0}}]}]})"));
  EXPECT_EQ(world().find("X")->getComponent<CapsuleCollider>()->direction, CapsuleDirection::X);
}

}  // namespace
}  // namespace savia::test
