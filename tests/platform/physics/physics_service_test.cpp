#include "platform/physics/physics_service.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "physics_fixture.h"

namespace savia::test {
namespace {

constexpr int kIgnoreRaycast = 2;
constexpr int kEnemy = 8;

// Along +Z from the origin: an "Ignore Raycast" box, a trigger, a solid box
// and, behind it, a box on the enemy layer.
class RayScene : public PhysicsTest {
 public:
  void SetUp() override {
    PhysicsTest::SetUp();
    box("Ignorada", {0, 0, 2}, glm::vec3(1), kIgnoreRaycast);
    box("Disparador", {0, 0, 4}, glm::vec3(1), 0, true);
    box("Muro", {0, 0, 6});
    box("Enemigo", {0, 0, 9}, glm::vec3(1), kEnemy);
  }
};

struct RayCase {
  const char* label;
  float maxDistance;
  LayerMask mask;
  QueryTriggers triggers;
  bool globalHitsTriggers;
  const char* expected;  // nullptr: no hit
  float distance;
};

TEST_F(RayScene, ClosestHitFollowsMaskAndTriggerRule) {
  const LayerMask def = world().layers().defaultRaycastMask();
  const RayCase cases[] = {
      {"default mask skips Ignore Raycast, hits the trigger", 100, def, QueryTriggers::UseGlobal, true, "Disparador", 3.5f},
      {"ignoring triggers reaches the wall behind", 100, def, QueryTriggers::Ignore, true, "Muro", 5.5f},
      {"global rule off", 100, def, QueryTriggers::UseGlobal, false, "Muro", 5.5f},
      {"explicit collide beats the global rule", 100, def, QueryTriggers::Collide, false, "Disparador", 3.5f},
      {"every layer hits Ignore Raycast", 100, LayerMask::everything(), QueryTriggers::UseGlobal, true, "Ignorada", 1.5f},
      {"enemy layer only", 100, LayerMask::of(kEnemy), QueryTriggers::UseGlobal, true, "Enemigo", 8.5f},
      {"too short", 3.4f, def, QueryTriggers::UseGlobal, true, nullptr, 0},
      {"just long enough", 3.51f, def, QueryTriggers::UseGlobal, true, "Disparador", 3.5f},
      {"empty mask", 100, LayerMask{0}, QueryTriggers::Collide, true, nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.label);
    ph().setQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool got = ph().raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(got);
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);
  }
}

TEST_F(RayScene, OverloadsWithoutMaskUseTheDefaultRaycastMask) {
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 10}, hit));  // direction need not be unit length
  EXPECT_EQ(hit.gameObject()->name(), "Disparador");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3);
  ASSERT_TRUE(ph().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, 100, LayerMask::everything()));
  EXPECT_EQ(hit.gameObject()->name(), "Ignorada");
}

TEST_F(RayScene, DegenerateRaysHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 0}, hit, 100));
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 0));
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, -5));
  EXPECT_FALSE(ph().raycast({0, 0, NAN}, {0, 0, 1}, hit, 100));
  EXPECT_TRUE(ph().raycastAll({0, 0, 0}, {0, 0, 0}, 100).empty());
}

// A NaN or infinite number in a query is the caller's fault: the query finds
// nothing and one warning (not one per call) says what was wrong. Zero
// directions and reaches are ordinary and stay quiet.
TEST_F(RayScene, NonFiniteQueriesAreRefusedAndReportedOnce) {
  world().log().clearCapture();
  RaycastHit hit;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ph().raycast({0, 0, NAN}, {0, 0, 1}, hit, 100));
    EXPECT_TRUE(ph().raycastAll({0, 0, 0}, {INFINITY, 0, 1}, 100).empty());
  }
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 0}, hit, 100));
  std::array<Collider*, 4> found{};
  EXPECT_EQ(ph().overlapSphere({0, 0, 6}, -1.f, found), 0);
  EXPECT_EQ(ph().overlapSphere({0, 0, 6}, NAN, found), 0);
  EXPECT_TRUE(ph().overlapSphere({NAN, 0, 6}, 1.f, LayerMask::everything()).empty());
  EXPECT_FALSE(ph().checkSphere({0, 0, 6}, INFINITY));
  EXPECT_EQ(ph().overlapSphere({0, 0, 6}, 0.6f, found), 1) << "a valid query still works afterwards";

  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Consulta de rayo con origen o dirección no finitos"), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Consulta de esfera con centro no finito"), 1);
  EXPECT_EQ(world().log().captured().size(), 2u);
}

TEST_F(RayScene, UnboundedRayKeepsItsPrecision) {
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsService::kInfinity, LayerMask::of(kEnemy)));
  EXPECT_NEAR(hit.distance, 8.5f, 0.01f);
}

TEST_F(RayScene, RayAllIsSortedAndFiltered) {
  auto hits = ph().raycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::everything());
  std::vector<std::string> got;
  for (auto& h : hits) got.push_back(h.gameObject()->name());
  EXPECT_EQ(got, (std::vector<std::string>{"Ignorada", "Disparador", "Muro", "Enemigo"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

  hits = ph().raycastAll({0, 0, 0}, {0, 0, 1}, 7, world().layers().defaultRaycastMask(), QueryTriggers::Ignore);
  got.clear();
  for (auto& h : hits) got.push_back(h.gameObject()->name());
  EXPECT_EQ(got, (std::vector<std::string>{"Muro"}));
}

TEST_F(PhysicsTest, RayStartingInsideAColliderIgnoresIt) {
  box("Dentro", {0, 0, 0}, glm::vec3(4));
  box("Fuera", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name(), "Fuera");
}

TEST_F(PhysicsTest, RayHitsSphereAndCapsuleSurfaces) {
  sphere("Bola", {0, 0, 5}, 1);
  GameObject& cap = object("Capsula", {3, 0, 5});
  auto& c = cap.addComponent<CapsuleCollider>();
  c.direction = CapsuleDirection::X;
  c.radius = 0.5f;
  c.height = 3;  // from x = 1.5 to x = 4.5
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name(), "Bola");
  EXPECT_NEAR(hit.distance, 4, 1e-3);
  ASSERT_TRUE(ph().raycast({10, 0, 5}, {-1, 0, 0}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name(), "Capsula");
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3);
  EXPECT_NEAR(hit.normal.x, 1, 1e-3);
  // Off the capsule's end, past its axis: the ray passes over it.
  EXPECT_FALSE(ph().raycast({4.7f, 5, 5}, {0, -1, 0}, hit, 10, LayerMask::of(0)));
}

// A small ball or capsule far down a long ray is met where it is.
TEST_F(PhysicsTest, FarSmallRoundShapesKeepTheirPrecision) {
  sphere("Bola", {0, 0, 2000}, 0.2f);
  auto& c = object("Capsula", {5, 0, 3000}).addComponent<CapsuleCollider>();
  c.radius = 0.2f;
  c.height = 1;
  ph().syncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0.1f, 0, 0}, {0, 0, 1}, hit, 5000));
  EXPECT_EQ(hit.gameObject()->name(), "Bola");
  EXPECT_NEAR(hit.distance, 2000 - std::sqrt(0.2f * 0.2f - 0.1f * 0.1f), 2e-3f);
  ASSERT_TRUE(ph().raycast({5.15f, 0.3f, 0}, {0, 0, 1}, hit, 5000));
  EXPECT_EQ(hit.gameObject()->name(), "Capsula");
  EXPECT_NEAR(hit.distance, 3000 - std::sqrt(0.2f * 0.2f - 0.15f * 0.15f), 2e-3f);
  EXPECT_FALSE(ph().raycast({0.21f, 0, 0}, {0, 0, 1}, hit, 5000));
}

// A ray that starts just short of a surface -------------------------------------------

// Each target is an object at the origin, with a point on its surface, the
// outward normal there and a direction along that surface (for grazing rays).
struct SurfaceTarget {
  const char* label;
  std::function<void(PhysicsTest&)> build;
  glm::vec3 point, normal, along;
};

std::vector<SurfaceTarget> surfaceTargets() {
  auto boxOf = [](glm::vec3 size) { return [size](PhysicsTest& t) { t.box("Blanco", {0, 0, 0}, size); }; };
  auto capsule = [](PhysicsTest& t) {
    auto& c = t.object("Blanco", {0, 0, 0}).addComponent<CapsuleCollider>();
    c.radius = 0.4f;  // a zombie's
    c.height = 1.8f;
  };
  auto mesh = [](PhysicsTest& t) {
    auto& m = t.object("Blanco", {0, 0, 0}).addComponent<MeshCollider>();
    m.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    m.triangles = {0, 2, 1, 0, 3, 2};
  };
  return {
      {"thin box", boxOf({2, 2, 0.1f}), {0.3f, 0.2f, -0.05f}, {0, 0, -1}, {1, 0, 0}},
      {"thick box", boxOf({4, 4, 4}), {0.7f, -0.4f, -2}, {0, 0, -1}, {0, 1, 0}},
      {"box top", boxOf({1, 0.5f, 1}), {0.1f, 0.25f, 0.2f}, {0, 1, 0}, {0, 0, 1}},
      {"capsule side", capsule, {-0.4f, 0.1f, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"capsule cap", capsule, {0, 0.9f, 0}, {0, 1, 0}, {1, 0, 0}},
      {"sphere", [](PhysicsTest& t) { t.sphere("Blanco", {0, 0, 0}, 0.5f); }, {0, 0, -0.5f}, {0, 0, -1}, {1, 0, 0}},
      {"mesh", mesh, {0.5f, 0, 0.3f}, {0, 1, 0}, {1, 0, 0}},
  };
}

TEST_F(PhysicsTest, RayStartingJustShortOfASurfaceHitsIt) {
  const float gaps[] = {0, 0.0005f, 0.001f, 0.002f, 0.003f, 0.005f, 0.007f, 0.009f, 0.012f, 0.02f};
  // Degrees between the ray and the surface: square-on and grazing.
  const float angles[] = {90, 30, 5};
  for (const SurfaceTarget& target : surfaceTargets()) {
    target.build(*this);
    ph().syncTransforms();  // the shape fields were set after the collider came
    GameObject* built = world().find("Blanco");
    for (float angle : angles)
      for (float gap : gaps) {
        const float a = glm::radians(angle);
        const glm::vec3 dir = -target.normal * std::sin(a) + target.along * std::cos(a);
        const glm::vec3 origin = target.point - dir * gap;
        SCOPED_TRACE(fmt::format("{}, {}°, gap {}", target.label, angle, gap));
        RaycastHit hit;
        if (!ph().raycast(origin, dir, hit, 1)) {
          ADD_FAILURE() << "the ray passes through";
          continue;
        }
        EXPECT_EQ(hit.gameObject(), built);
        EXPECT_NEAR(hit.distance, gap, 2e-5f);
        EXPECT_NEAR(glm::dot(hit.normal, target.normal), 1, 1e-3f);
        const auto all = ph().raycastAll(origin, dir, 1);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_NEAR(all[0].distance, gap, 2e-5f);
      }
    world().destroy(*built);
    frames(1);
  }
}

// A ray from inside a box, sphere or capsule does not see it, whether it heads
// out through the near or the far side; one that starts on the surface (within
// float noise) and heads in reports it at distance 0.
TEST_F(PhysicsTest, RayStartingInsideAConvexShapeSeesItOnlyFromItsSurface) {
  struct Case {
    const char* label;
    float depth;  // how far inside the surface point the ray starts
    bool inward;  // heading further in, or back out
    bool hits;
  };
  const Case cases[] = {
      {"on the surface, heading in", 0, true, true},
      {"float noise inside, heading in", 5e-5f, true, true},
      {"just inside, heading in", 0.005f, true, false},
      {"deep inside, heading in", 0.2f, true, false},
      {"on the surface, heading out", 0, false, false},
      {"just inside, heading out", 0.005f, false, false},
  };
  for (const SurfaceTarget& target : surfaceTargets()) {
    if (std::string_view(target.label) == "mesh") continue;  // a mesh has no inside
    target.build(*this);
    ph().syncTransforms();  // the shape fields were set after the collider came
    GameObject* built = world().find("Blanco");
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}: {}", target.label, c.label));
      const glm::vec3 dir = c.inward ? -target.normal : target.normal;
      RaycastHit hit;
      EXPECT_EQ(ph().raycast(target.point - target.normal * c.depth, dir, hit, 0.1f), c.hits);
      if (c.hits) {
        EXPECT_EQ(hit.gameObject(), built);
        EXPECT_FLOAT_EQ(hit.distance, 0);
      }
    }
    world().destroy(*built);
    frames(1);
  }
}

// Overlaps -------------------------------------------------------------------------

class OverlapScene : public PhysicsTest {
 public:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Created in an order unrelated to distance, so the result order shows.
    box("C", {2, 0, 0});
    sphere("A", {-1.5f, 0, 0}, 0.6f, kEnemy);
    sphere("T", {0, 1.5f, 0}, 0.6f, 0, true);
    box("B", {0, 0, 1.5f});
    box("Lejos", {10, 0, 0});
    // A box turned 45° whose corner-free side faces the sphere: its bounding
    // box reaches into the sphere, its shape does not.
    auto& turned = box("Girada", {0, 0, -2.9f});
    turned.transform().setEulerAngles({0, 45, 0});
  }
};

TEST_F(OverlapScene, ReturnsShapesTouchingTheSphereInCreationOrder) {
  struct Case {
    const char* label;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"every layer, triggers by default", LayerMask::everything(), QueryTriggers::UseGlobal, {"C", "A", "T", "B"}},
      {"triggers ignored", LayerMask::everything(), QueryTriggers::Ignore, {"C", "A", "B"}},
      {"enemy layer only", LayerMask::of(kEnemy), QueryTriggers::UseGlobal, {"A"}},
      {"default layer only", LayerMask::of(0), QueryTriggers::Collide, {"C", "T", "B"}},
  };
  std::vector<Collider*> kept{nullptr, nullptr, nullptr, nullptr, nullptr};  // stale entries are replaced
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(names(ph().overlapSphere({0, 0, 0}, 1.6f, c.mask, c.triggers)), c.expected);
    EXPECT_EQ(ph().overlapSphere({0, 0, 0}, 1.6f, kept, c.mask, c.triggers), static_cast<int>(c.expected.size()));
    EXPECT_EQ(names(kept), c.expected) << "the caller's growing list holds the same, in the same order";
  }
  EXPECT_EQ(ph().overlapSphere({0, 0, 0}, NAN, kept), 0);
  EXPECT_TRUE(kept.empty()) << "a refused query leaves the list empty";
}

TEST_F(OverlapScene, BufferKeepsTheFirstResultsAndReportsHowMany) {
  std::array<Collider*, 2> small{};
  EXPECT_EQ(ph().overlapSphere({0, 0, 0}, 1.6f, small), 2);
  EXPECT_EQ(names(std::vector<Collider*>(small.begin(), small.end())), (std::vector<std::string>{"C", "A"}));

  std::array<Collider*, 10> big{};
  const int n = ph().overlapSphere({0, 0, 0}, 1.6f, big, LayerMask::everything(), QueryTriggers::Ignore);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(names(std::vector<Collider*>(big.begin(), big.begin() + n)), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(big[3], nullptr);  // untouched past the count

  EXPECT_EQ(ph().overlapSphere({0, 0, 0}, 1.6f, big.data(), 0), 0);
  EXPECT_EQ(ph().overlapSphere({0, 0, 0}, -1, big), 0);
}

TEST_F(OverlapScene, TestsTheRealShapeNotItsBox) {
  // The turned box's corner points at the sphere along z: the corner is at
  // z = -2.9 + 0.707 = -2.19, its bounding box reaches z = -2.19 as well, and
  // at x = 0.6 the face is further away still.
  EXPECT_EQ(names(ph().overlapSphere({0.6f, 0, -1.1f}, 1.0f)), std::vector<std::string>{});
  EXPECT_EQ(names(ph().overlapSphere({0, 0, -1.1f}, 1.1f)), (std::vector<std::string>{"Girada"}));
}

TEST_F(OverlapScene, CheckSphereUsesTheDefaultRaycastMaskUnlessGivenOne) {
  box("Invisible", {20, 0, 0}, glm::vec3(1), kIgnoreRaycast);
  EXPECT_FALSE(ph().checkSphere({20, 0, 0}, 0.2f));
  EXPECT_TRUE(ph().checkSphere({20, 0, 0}, 0.2f, LayerMask::of(kIgnoreRaycast)));
  EXPECT_TRUE(ph().checkSphere({0, 1.5f, 0}, 0.1f));
  EXPECT_FALSE(ph().checkSphere({0, 1.5f, 0}, 0.1f, LayerMask::everything(), QueryTriggers::Ignore));
  EXPECT_FALSE(ph().checkSphere({5, 5, 5}, 0.5f, LayerMask::everything()));
}

TEST_F(PhysicsTest, OverlapSeesCapsuleMeshAndTerrain) {
  GameObject& cap = object("Capsula", {0, 0, 0});
  auto& c = cap.addComponent<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 4;  // y from -2 to 2
  GameObject& mesh = object("Rampa", {10, 0, 0});
  auto& m = mesh.addComponent<MeshCollider>();
  m.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  m.triangles = {0, 2, 1, 0, 3, 2};
  GameObject& ground = object("Suelo", {20, 0, 0});
  ground.addComponent<TerrainCollider>().size = {10, 5, 10};

  EXPECT_EQ(names(ph().overlapSphere({0, 2.3f, 0}, 0.4f)), (std::vector<std::string>{"Capsula"}));
  EXPECT_TRUE(names(ph().overlapSphere({0, 2.6f, 0}, 0.05f)).empty());
  EXPECT_EQ(names(ph().overlapSphere({10.5f, 0.3f, 0.5f}, 0.35f)), (std::vector<std::string>{"Rampa"}));
  EXPECT_TRUE(names(ph().overlapSphere({10.5f, 0.3f, 0.5f}, 0.25f)).empty());
  EXPECT_EQ(names(ph().overlapSphere({25, 0.2f, 5}, 0.3f)), (std::vector<std::string>{"Suelo"}));
  EXPECT_TRUE(names(ph().overlapSphere({25, 0.5f, 5}, 0.3f)).empty());
}

TEST_F(PhysicsTest, OverlapFollowsTheCapsuleAxisAndTheObjectTurn) {
  // Along X, then the object turned 90° about Y: the capsule lies along Z.
  GameObject& o = object("Tumbada", {0, 0, 0});
  auto& c = o.addComponent<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 4;
  c.direction = CapsuleDirection::X;
  EXPECT_EQ(names(ph().overlapSphere({2.3f, 0, 0}, 0.4f)), (std::vector<std::string>{"Tumbada"}));
  EXPECT_TRUE(ph().overlapSphere({0, 0, 2.3f}, 0.4f).empty());
  o.transform().setEulerAngles({0, 90, 0});
  EXPECT_TRUE(ph().overlapSphere({2.3f, 0, 0}, 0.4f).empty());
  EXPECT_EQ(names(ph().overlapSphere({0, 0, -2.3f}, 0.4f)), (std::vector<std::string>{"Tumbada"}));
}

// Turned between two queries of one frame: a collider that is the same shape
// in the world afterwards (an upright capsule or a centred sphere turning
// about the vertical) may be read as it was; any other turn must be seen at
// once, by overlaps and rays alike.
struct TurnCase {
  std::string name;
  bool sphere;              // else an upright capsule
  glm::vec3 center;         // of the collider, on its object
  bool onChild;             // the collider's object hangs 1 m off a turned parent
  glm::vec3 turn;           // Euler degrees given to the turned object
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class TurnBetweenQueriesTest : public PhysicsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnBetweenQueriesTest, QueriesSeeTheColliderWhereItIsAfterTheTurn) {
  const TurnCase& c = GetParam();
  GameObject& turned = object("Girado", {0, 0, 0});
  GameObject& holder = c.onChild ? object("Hijo", {1, 0, 0}) : turned;
  if (c.onChild) holder.transform().setParent(&turned.transform());
  if (c.sphere) {
    auto& sc = holder.addComponent<SphereCollider>();
    sc.radius = 0.3f;
    sc.center = c.center;
  } else {
    auto& cc = holder.addComponent<CapsuleCollider>();
    cc.radius = 0.3f;
    cc.height = 1.8f;
    cc.center = c.center;
  }
  frames(1);
  const glm::vec3 before = holder.transform().transformPoint(c.center);
  ASSERT_EQ(ph().overlapSphere(before, 0.05f).size(), 1u);
  turned.transform().setEulerAngles(c.turn);
  const glm::vec3 after = holder.transform().transformPoint(c.center);
  EXPECT_EQ(ph().overlapSphere(after, 0.05f).size(), 1u);
  if (glm::distance(before, after) > 0.7f) {
    EXPECT_TRUE(ph().overlapSphere(before, 0.05f).empty());
  }
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast(after + glm::vec3(0, 0, -5), {0, 0, 1}, hit, 10));
  EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);
  frames(1);
  EXPECT_EQ(ph().overlapSphere(after, 0.05f).size(), 1u) << "and in the next frame";
}

INSTANTIATE_TEST_SUITE_P(
    Giros, TurnBetweenQueriesTest,
    ::testing::Values(TurnCase{"UprightCapsuleAboutItsAxis", false, {0, 0.9f, 0}, false, {0, 90, 0}},
                      TurnCase{"CentredSphereAboutTheVertical", true, {0, 0.5f, 0}, false, {0, 135, 0}},
                      TurnCase{"SphereOffToTheSide", true, {1, 0, 0}, false, {0, 90, 0}},
                      TurnCase{"UprightCapsuleTippedOver", false, {0, 0.9f, 0}, false, {0, 0, 90}},
                      TurnCase{"CapsuleOnATurnedParent", false, {0, 0.9f, 0}, true, {0, 90, 0}}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return i.param.name; });

// A crowd's capsules turn every frame: a turn about the capsule's own axis
// leaves its exact box alone, so Bullet's box is kept; any other change of the
// exact box refreshes it, and queries see the collider where it is throughout.
TEST_F(PhysicsTest, BulletBoxesAreRefreshedOnlyWhenTheExactBoxChanges) {
  GameObject& z = object("Zombi", {0, 0, 0});
  auto& c = z.addComponent<CapsuleCollider>();
  c.center = {0, 0.9f, 0};
  c.radius = 0.3f;
  c.height = 1.8f;
  GameObject& crate = object("Caja", {10, 0, 0});
  crate.addComponent<BoxCollider>();
  frames(1);
  ASSERT_EQ(names(ph().overlapSphere({0.45f, 0.9f, 0}, 0.2f)), (std::vector<std::string>{"Zombi"}));
  ASSERT_TRUE(ph().overlapSphere({10.85f, 0, 0}, 0.2f).empty());

  struct Change {
    const char* what;
    std::function<void()> apply;
    std::uint64_t updates;  // Bullet boxes refreshed by the next query
    glm::vec3 probe;        // a point within 0.25 of the moved collider now
    glm::vec3 inside;       // a point inside it: a ray straight down there hits it
    const char* touched;
  };
  const Change changes[] = {
      {"capsule turned about its axis", [&] { z.transform().setEulerAngles({0, 37, 0}); }, 0, {0.45f, 0.9f, 0}, {0, 0.9f, 0}, "Zombi"},
      {"capsule turned again", [&] { z.transform().setEulerAngles({0, 200, 0}); }, 0, {0, 0.9f, -0.45f}, {0, 0.9f, 0}, "Zombi"},
      {"capsule moved", [&] { z.transform().setPosition({2, 0, 0}); }, 1, {2.45f, 0.9f, 0}, {2, 0.9f, 0}, "Zombi"},
      {"capsule tilted", [&] { z.transform().setEulerAngles({90, 0, 0}); }, 1, {2, 0, 1.3f}, {2, 0, 1.3f}, "Zombi"},
      {"box turned", [&] { crate.transform().setEulerAngles({0, 45, 0}); }, 1, {10.85f, 0, 0}, {10, 0, 0}, "Caja"},
  };
  for (const Change& ch : changes) {
    const std::uint64_t before = ph().broadphaseUpdates();
    ch.apply();
    EXPECT_EQ(names(ph().overlapSphere(ch.probe, 0.2f)), (std::vector<std::string>{ch.touched})) << ch.what;
    EXPECT_EQ(ph().broadphaseUpdates() - before, ch.updates) << ch.what;
    RaycastHit hit;
    ASSERT_TRUE(ph().raycast(ch.inside + glm::vec3(0, 5, 0), {0, -1, 0}, hit, 10)) << ch.what;
    EXPECT_EQ(hit.gameObject()->name(), ch.touched) << ch.what;
  }
}

// The per-query catch-up trusts a moved collider's body unless its object
// changed parent: one put under a body between two queries moves with it.
TEST_F(PhysicsTest, AColliderPutUnderABodyMidFrameBelongsToIt) {
  GameObject& carrier = object("Carro", {0, 0, 0});
  auto& body = carrier.addComponent<RigidBody>();
  body.isKinematic = true;
  auto& crate = box("Caja", {5, 0, 0});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody(), nullptr);
  crate.transform().setParent(&carrier.transform());
  ASSERT_TRUE(ph().raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody(), &body);
  EXPECT_EQ(crate.attachedRigidbody(), &body);
  crate.transform().setParent(nullptr);
  ASSERT_TRUE(ph().raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

// Creation order holds however many are found and wherever they stand (the
// broadphase hands them over in its own order), removals in between too.
TEST_F(PhysicsTest, OverlapsOfAnySizeComeInCreationOrder) {
  Random azar(3);
  std::vector<SphereCollider*> all;
  for (int i = 0; i < 300; ++i)
    all.push_back(&sphere("Bola" + std::to_string(i), {azar.range(-20.f, 20.f), 0, azar.range(-20.f, 20.f)}, 0.3f));
  for (int i = 0; i < 300; i += 7) world().destroy(all[static_cast<std::size_t>(i)]->gameObject());
  frames(1);
  for (float radius : {3.f, 9.f, 14.f, 40.f}) {
    const auto found = ph().overlapSphere({0, 0, 0}, radius);
    std::size_t expected = 0;
    for (int i = 0; i < 300; ++i) {
      if (i % 7 == 0) continue;
      const glm::vec3 p = all[static_cast<std::size_t>(i)]->transform().position();
      expected += glm::length(p) <= radius + 0.3f;
    }
    EXPECT_EQ(found.size(), expected) << "radius " << radius;
    for (std::size_t i = 1; i < found.size(); ++i)
      ASSERT_LT(found[i - 1]->creationIndex(), found[i]->creationIndex()) << "radius " << radius << ", place " << i;
  }
  EXPECT_GT(ph().overlapSphere({0, 0, 0}, 40.f).size(), 128u);  // past the short-list sort too
}

// A query on a few layers' few colliders reads them one by one, on a crowded
// layer it walks the broadphase: both must find the same colliders, in
// creation order, as layers change, colliders move, go and switch off.
TEST_F(PhysicsTest, SphereQueriesFindTheSameOnSparseAndCrowdedLayers) {
  constexpr int kCrowd = 3, kFew = 4, kOther = 5;
  struct Ball {
    SphereCollider* c;
    int layer;
    bool gone = false;
  };
  std::vector<Ball> balls;
  Random azar(11);
  auto add = [&](int layer, bool trigger = false) {
    const std::string name = "Bola" + std::to_string(balls.size());
    const glm::vec3 p(azar.range(-15.f, 15.f), azar.range(-1.f, 1.f), azar.range(-15.f, 15.f));
    balls.push_back({&sphere(name, p, azar.range(0.2f, 0.8f), layer, trigger), layer});
  };
  for (int i = 0; i < 240; ++i) add(i % 40 == 0 ? kFew : i % 53 == 0 ? kOther : kCrowd, i % 31 == 0);
  frames(1);
  // A crowd member joins the few and one of the few the crowd; some move, go
  // or are switched off.
  balls[1].c->gameObject().setLayer(kFew), balls[1].layer = kFew;
  balls[40].c->gameObject().setLayer(kCrowd), balls[40].layer = kCrowd;
  balls[80].c->transform().setPosition({0.5f, 0, 0.5f});
  balls[2].c->transform().setPosition({-0.5f, 0, 0});
  world().destroy(balls[120].c->gameObject()), balls[120].gone = true;
  balls[160].c->setEnabled(false), balls[160].gone = true;
  balls[7].c->gameObject().setActive(false), balls[7].gone = true;
  frames(1);

  struct Query {
    LayerMask mask;
    QueryTriggers triggers;
  };
  const LayerMask few = LayerMask::of(kFew), other = LayerMask::of(kOther), crowd = LayerMask::of(kCrowd);
  const std::vector<Query> queries = {{few, QueryTriggers::Collide},
                                      {few, QueryTriggers::Ignore},
                                      {LayerMask{few.bits | other.bits}, QueryTriggers::Collide},
                                      {crowd, QueryTriggers::Collide},
                                      {LayerMask{crowd.bits | few.bits}, QueryTriggers::Ignore},
                                      {LayerMask::everything(), QueryTriggers::Collide}};
  int nonEmpty = 0;
  for (const glm::vec3 centre : {glm::vec3(0), glm::vec3(8, 0, -5), glm::vec3(-12, 1, 10)})
    for (float radius : {0.5f, 4.f, 9.f, 30.f})
      for (const Query& q : queries) {
        std::vector<std::string> expected;
        for (const Ball& b : balls) {
          if (b.gone || !q.mask.contains(b.layer) || (b.c->isTrigger && q.triggers == QueryTriggers::Ignore)) continue;
          if (glm::distance(b.c->transform().position(), centre) <= radius + b.c->radius) expected.push_back(b.c->gameObject().name());
        }
        nonEmpty += !expected.empty();
        const std::string where = "mask " + std::to_string(q.mask.bits) + ", radius " + std::to_string(radius);
        EXPECT_EQ(names(ph().overlapSphere(centre, radius, q.mask, q.triggers)), expected) << where;
        EXPECT_EQ(ph().checkSphere(centre, radius, q.mask, q.triggers), !expected.empty()) << where;
      }
  EXPECT_GT(nonEmpty, 40);
}

TEST_F(PhysicsTest, CollidersLeftAfterRemovalsAreFoundAsThemselves) {
  // Removing colliders reorders what the scene keeps; each query must still
  // name the collider that is there, with its own layer.
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(&box("Caja" + std::to_string(i), {i * 3.f, 0, 0}, glm::vec3(1), i % 2 ? kEnemy : 0));
  world().destroy(*boxes[0]);
  world().destroy(*boxes[2]);
  frames(1);
  for (int i : {1, 3, 4, 5}) {
    const std::string name = "Caja" + std::to_string(i);
    EXPECT_EQ(names(ph().overlapSphere({i * 3.f, 0, 0}, 0.2f)), std::vector<std::string>{name});
    EXPECT_EQ(ph().overlapSphere({i * 3.f, 0, 0}, 0.2f, LayerMask::of(kEnemy)).size(), i % 2 ? 1u : 0u) << name;
    RaycastHit hit;
    ASSERT_TRUE(ph().raycast({i * 3.f, 5, 0}, {0, -1, 0}, hit, 10)) << name;
    EXPECT_EQ(hit.gameObject()->name(), name);
  }
  for (int i : {0, 2}) EXPECT_TRUE(ph().overlapSphere({i * 3.f, 0, 0}, 0.2f).empty());
}

// What queries may see --------------------------------------------------------------

TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreNeverHit) {
  auto& solo = box("Solo", {0, 0, 5});
  GameObject& parent = object("Padre", {3, 0, 0});
  auto& child = box("Hijo", {3, 0, 5});
  child.transform().setParent(&parent.transform());
  auto& doomed = box("Condenado", {6, 0, 5});
  auto& loose = box("Suelto", {9, 0, 5});

  auto hits = [&](float x) {
    RaycastHit hit;
    const bool ray = ph().raycast({x, 0, 0}, {0, 0, 1}, hit, 100);
    const bool overlap = !ph().overlapSphere({x, 0, 5}, 0.2f).empty();
    const bool check = ph().checkSphere({x, 0, 5}, 0.2f);
    EXPECT_EQ(ray, overlap);
    EXPECT_EQ(ray, check);
    return ray;
  };
  EXPECT_TRUE(hits(0) && hits(3) && hits(6) && hits(9));

  solo.setEnabled(false);
  parent.setActive(false);
  world().destroy(doomed.gameObject());  // still in memory until the frame ends
  world().destroy(loose);                // only the component
  EXPECT_FALSE(hits(0));
  EXPECT_FALSE(hits(3));
  EXPECT_FALSE(hits(6));
  EXPECT_FALSE(hits(9));

  frames(1);
  EXPECT_FALSE(hits(6));
  EXPECT_FALSE(hits(9));
  solo.setEnabled(true);
  parent.setActive(true);
  EXPECT_TRUE(hits(0));
  EXPECT_TRUE(hits(3));
  EXPECT_EQ(ph().colliderCount(), 2);
}

TEST_F(PhysicsTest, MovedCollidersAreHitWhereTheyAreNow) {
  auto& wall = box("Muro", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));

  // Same frame, no physics step in between.
  wall.transform().setPosition({0, 0, 8});
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
  EXPECT_TRUE(ph().overlapSphere({0, 0, 5}, 0.4f).empty());
  EXPECT_EQ(ph().overlapSphere({0, 0, 8}, 0.4f).size(), 1u);

  // Through a parent, then through scale.
  GameObject& holder = object("Soporte", {0, 0, 0});
  wall.transform().setParent(&holder.transform());
  holder.transform().setPosition({0, 0, 2});
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
  holder.transform().setLocalScale(glm::vec3(3));  // the wall sits at z = 2 + 8·3 = 26, 3 units deep
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 24.5f, 1e-3);
}

TEST_F(PhysicsTest, ShapeFieldsApplyOnTheNextFrameOrOnSync) {
  auto& ball = sphere("Bola", {0, 0, 5}, 0.5f);
  RaycastHit hit;
  ball.radius = 2;
  ball.isTrigger = true;
  ph().syncTransforms();
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::everything(), QueryTriggers::Collide));
  EXPECT_NEAR(hit.distance, 3, 1e-3);
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::everything(), QueryTriggers::Ignore));

  ball.radius = 1;
  frames(1);
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 4, 1e-3);
}

TEST_F(PhysicsTest, LayerChangesApplyToTheNextQuery) {
  auto& wall = box("Muro", {0, 0, 5});
  RaycastHit hit;
  EXPECT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::of(0)));
  wall.gameObject().setLayer(kEnemy);
  EXPECT_FALSE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::of(0)));
  EXPECT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::of(kEnemy)));
}

TEST_F(PhysicsTest, HitReportsTheColliderObjectAndItsBody) {
  GameObject& zombie = object("Zombi", {0, 0, 5});
  auto& body = zombie.addComponent<RigidBody>();
  body.isKinematic = true;
  auto& head = box("Cabeza", {0, 0, 5});
  head.transform().setParent(&zombie.transform());
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, &head);
  EXPECT_EQ(hit.gameObject(), &head.gameObject());
  EXPECT_EQ(hit.transform(), &head.transform());
  EXPECT_EQ(hit.rigidbody(), &body);
}

TEST_F(PhysicsTest, ABodyAddedOrRemovedMidFrameTakesItsCollidersAtOnce) {
  GameObject& zombie = object("Zombi", {0, 0, 5});
  auto& head = box("Cabeza", {0, 0, 5});
  head.transform().setParent(&zombie.transform());
  RaycastHit hit;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // Same frame: no step, no transform change in between.
  auto& body = zombie.addComponent<RigidBody>();
  body.isKinematic = true;
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.rigidbody(), &body);
  zombie.transform().setPosition({0, 0, 9});
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3);

  world().destroy(body);
  frames(1);
  ASSERT_TRUE(ph().raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3);
}

TEST_F(PhysicsTest, GravityIsTheWorldsAndCanChange) {
  EXPECT_EQ(ph().gravity(), glm::vec3(0, -9.81f, 0));
  ph().setGravity({0, -20, 0});
  EXPECT_EQ(ph().gravity(), glm::vec3(0, -20, 0));
}

}  // namespace
}  // namespace savia::test
