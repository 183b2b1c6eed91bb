#include <gtest/gtest.h>

#include <DetourCrowd.h>

#include <cmath>
#include <vector>

#include "nav_fixture.h"

namespace savia::test {
namespace {

// A 30 x 30 m yard with a wall across the middle (x from -8 to 8 at z = 0):
// from z = -6 to z = +6 the way runs around one of its ends.
class NavAgentTest : public NavTest {
 public:
  void SetUp() override {
    NavTest::SetUp();
    ground({0, 0, 0}, {30, 0, 30});
    box({0, 1.5f, 0}, {16, 3, 1}, "Muro");
  }
  static bool insideWall(const glm::vec3& p) { return std::abs(p.x) < 8 && std::abs(p.z) < 0.5f; }
};

TEST_F(NavAgentTest, WalksAroundTheWallAndStopsWithinStoppingDistance) {
  NavMeshAgent& a = agent({0, 0, -6});
  a.stoppingDistance = 1.f;
  const glm::vec3 goal{0, 0, 6};
  ASSERT_TRUE(a.setDestination(goal));
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.destination(), goal);
  frames(1);
  EXPECT_FALSE(a.pathPending());
  // Round either end of the wall: about 2 x sqrt(8.6² + 6²).
  EXPECT_GT(a.remainingDistance(), 18.f);
  EXPECT_LT(a.remainingDistance(), 24.f);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);

  float widest = 0, lastRemaining = a.remainingDistance();
  bool alwaysShrinking = true;
  int frame = runUntil(
      [&] {
        const glm::vec3 p = a.transform().position();
        EXPECT_FALSE(insideWall(p)) << p.x << "," << p.z;
        widest = std::max(widest, std::abs(p.x));
        const float r = a.remainingDistance();
        if (r > lastRemaining + 0.05f) alwaysShrinking = false;
        lastRemaining = r;
        return a.remainingDistance() <= a.stoppingDistance && glm::length(a.velocity()) < 0.05f;
      },
      900);
  ASSERT_LT(frame, 900) << "the agent never settled";
  EXPECT_GT(widest, 8.f);  // went round the end of the wall
  EXPECT_TRUE(alwaysShrinking);
  const glm::vec3 end = a.transform().position();
  EXPECT_LE(horizontal(end, goal), a.stoppingDistance + 0.05f);
  EXPECT_GT(horizontal(end, goal), 0.5f);  // halted at the stopping distance, not on the spot
  EXPECT_TRUE(a.hasPath());                // and keeps its path

  frames(30);  // stays put
  EXPECT_LT(horizontal(a.transform().position(), end), 0.01f);
}

TEST_F(NavAgentTest, WithoutStoppingDistanceItReachesTheSpotAndThePathEnds) {
  NavMeshAgent& a = agent({-10, 0, -10});
  ASSERT_TRUE(a.setDestination({-10, 0, -4}));
  const int used = runUntil([&] { return !a.hasPath(); }, 300);
  ASSERT_LT(used, 300);
  EXPECT_LT(horizontal(a.transform().position(), {-10, 0, -4}), 0.1f);
  EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
  EXPECT_FALSE(a.pathPending());
  // 6 m at 3.5 m/s, accelerating and braking: about two seconds.
  EXPECT_GT(used, 50);
}

TEST_F(NavAgentTest, SpeedAndTurningFollowTheFields) {
  NavMeshAgent& a = agent({-12, 0, -10});
  a.speed = 2;
  a.acceleration = 100;
  a.angularSpeed = 90;
  a.transform().setEulerAngles({0, 180, 0});  // facing -Z
  ASSERT_TRUE(a.setDestination({-12, 0, 10}));  // straight along +Z, clear of the wall
  frames(30);                                   // one second
  EXPECT_NEAR(glm::length(a.velocity()), 2.f, 0.1f);
  // Half-way round at 90°/s: facing sideways, not yet along +Z.
  EXPECT_NEAR(std::abs(a.transform().forward().x), 1.f, 0.1f);
  frames(30);
  EXPECT_GT(a.transform().forward().z, 0.99f);
  EXPECT_NEAR(a.transform().position().z, -10 + 2 * 2.f, 0.3f);

  a.speed = 5;  // changed while walking
  frames(30);
  EXPECT_NEAR(glm::length(a.velocity()), 5.f, 0.1f);

  a.updateRotation = false;
  const glm::quat kept = a.transform().rotation();
  a.setDestination({-12, 0, -12});  // back again
  frames(30);
  EXPECT_LT(glm::length(glm::vec4(a.transform().rotation().x - kept.x, a.transform().rotation().y - kept.y,
                                  a.transform().rotation().z - kept.z, a.transform().rotation().w - kept.w)),
            1e-5f);
}

// Turning takes the short way round on either side, at the turning speed,
// and ends facing the way it walks.
TEST_F(NavAgentTest, TurnsTheShortWayAtItsSpeedOnEitherSide) {
  struct Case {
    const char* what;
    float startYaw;      // degrees
    glm::vec3 towards;   // the agent walks from (0, 0, -12) this way
    float quarterTurnX;  // forward().x a quarter second in (45° of turn at 180°/s)
  };
  const Case cases[] = {
      {"right, towards +X", 0, {1, 0, 0}, std::sin(glm::radians(45.f))},
      {"left, towards -X", 0, {-1, 0, 0}, -std::sin(glm::radians(45.f))},
      {"from +X round to +Z", 90, {0, 0, 1}, std::cos(glm::radians(45.f))},
  };
  for (const Case& c : cases) {
    NavMeshAgent& a = agent({0, 0, -12}, c.what);
    a.speed = 1;
    a.acceleration = 100;
    a.angularSpeed = 180;
    a.transform().setEulerAngles({0, c.startYaw, 0});
    ASSERT_TRUE(a.setDestination(glm::vec3(0, 0, -12) + c.towards * 10.f)) << c.what;
    frames(7);  // planned on the first, then about a quarter second of turning
    EXPECT_NEAR(a.transform().forward().x, c.quarterTurnX, 0.15f) << c.what;
    frames(30);
    const glm::vec3 f = a.transform().forward();
    EXPECT_GT(glm::dot(glm::vec3(f.x, 0, f.z), c.towards), 0.99f) << c.what;
    EXPECT_NEAR(f.y, 0, 1e-5f) << c.what;
    world().destroy(a.gameObject());
    frames(1);
  }
}

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(30);
  a.isStopped = true;
  frames(30);
  EXPECT_LT(glm::length(a.velocity()), 0.01f);
  const glm::vec3 held = a.transform().position();
  frames(15);
  EXPECT_LT(horizontal(a.transform().position(), held), 0.01f);
  EXPECT_TRUE(a.hasPath());
  EXPECT_NEAR(a.remainingDistance(), 12 - held.z, 0.3f);

  // A new destination while stopped is kept but does not move it.
  ASSERT_TRUE(a.setDestination({-12, 0, 8}));
  frames(15);
  EXPECT_LT(horizontal(a.transform().position(), held), 0.01f);
  EXPECT_NEAR(a.remainingDistance(), 8 - held.z, 0.3f);

  a.isStopped = false;
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 600), 600);
  EXPECT_LT(horizontal(a.transform().position(), {-12, 0, 8}), 0.1f);
}

TEST_F(NavAgentTest, ResetPathDropsThePathAndTheAgentHalts) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(30);
  a.resetPath();
  EXPECT_FALSE(a.hasPath());
  EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
  frames(30);
  EXPECT_LT(glm::length(a.velocity()), 0.01f);
  EXPECT_LT(a.transform().position().z, 0.f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsObjectAloneAndRestartsWhereTheObjectIs) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(15);
  EXPECT_EQ(nav().agentsInCrowd(), 1);

  a.setEnabled(false);
  EXPECT_EQ(nav().agentsInCrowd(), 0);
  EXPECT_FALSE(a.isOnNavMesh());
  const glm::vec3 left = a.transform().position();
  frames(30);
  EXPECT_EQ(a.transform().position(), left);
  EXPECT_EQ(a.velocity(), glm::vec3(0));

  // Moved by hand (a player took over), then handed back.
  a.transform().setPosition({12, 0, -12});
  a.setEnabled(true);
  frames(1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_LT(horizontal(a.transform().position(), {12, 0, -12}), 0.1f);
  ASSERT_TRUE(a.setDestination({12, 0, -6}));
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 300), 300);
  EXPECT_LT(horizontal(a.transform().position(), {12, 0, -6}), 0.1f);

  // An inactive object is left alone the same way.
  ASSERT_TRUE(a.setDestination({12, 0, 12}));
  frames(5);
  a.gameObject().setActive(false);
  const glm::vec3 parked = a.transform().position();
  frames(30);
  EXPECT_EQ(a.transform().position(), parked);
  EXPECT_EQ(nav().agentsInCrowd(), 0);
}

TEST_F(NavAgentTest, HandMovesAndWarpsAreFollowed) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(10);
  // A small push by hand: the agent carries on from there.
  glm::vec3 p = a.transform().position();
  a.transform().setPosition(p + glm::vec3(0.3f, 0, 0));
  frames(1);
  EXPECT_NEAR(a.transform().position().x, -11.7f, 0.1f);
  EXPECT_TRUE(a.hasPath());

  // A jump across the wall (a move the mesh cannot slide along).
  a.transform().setPosition({-12, 0, 6});
  frames(1);
  EXPECT_NEAR(a.transform().position().z, 6.f, 0.2f);
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 300), 300);
  EXPECT_LT(horizontal(a.transform().position(), {-12, 0, 12}), 0.1f);

  // Warping keeps the path and replans from the new spot.
  ASSERT_TRUE(a.setDestination({12, 0, 12}));
  EXPECT_TRUE(a.warp({12, 0, -12}));
  EXPECT_LT(horizontal(a.transform().position(), {12, 0, -12}), 0.01f);
  EXPECT_TRUE(a.hasPath());
  frames(1);
  EXPECT_GT(a.remainingDistance(), 20.f);  // round the wall from the far side
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 900), 900);
  EXPECT_LT(horizontal(a.transform().position(), {12, 0, 12}), 0.1f);

  // A warp far from the mesh fails and changes nothing.
  const glm::vec3 before = a.transform().position();
  EXPECT_FALSE(a.warp({100, 0, 100}));
  EXPECT_EQ(a.transform().position(), before);
  EXPECT_TRUE(a.isOnNavMesh());
}

TEST_F(NavAgentTest, AgentOffTheMeshReportsItAndStandsStill) {
  world().log().clearCapture();
  NavMeshAgent& a = agent({60, 0, 60}, "Perdido");
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.setDestination({0, 0, -10}));
  EXPECT_FALSE(a.setDestination({0, 0, -10}));
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
  frames(30);
  EXPECT_EQ(a.transform().position(), glm::vec3(60, 0, 60));
  EXPECT_EQ(a.velocity(), glm::vec3(0));
  a.resetPath();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Perdido"), 1);

  // Carried back over the mesh, it joins again.
  a.transform().setPosition({-5, 0.5f, -10});
  frames(1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.setDestination({-5, 0, -12}));

  // A destination far from any mesh is refused and the path stays.
  EXPECT_FALSE(a.setDestination({200, 0, 200}));
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.destination(), glm::vec3(-5, 0, -12));
}

TEST_F(NavAgentTest, AgentsLoseTheMeshWhenItGoesAwayAndRejoinWhenItReturns) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(5);
  NavWalkable* g = world().find("Suelo")->getComponent<NavWalkable>();
  g->setEnabled(false);
  frames(5);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.hasPath());
  const glm::vec3 p = a.transform().position();
  frames(5);
  EXPECT_EQ(a.transform().position(), p);
  g->setEnabled(true);
  frames(1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.setDestination({-12, 0, -4}));
}

TEST_F(NavAgentTest, ObstacleAppearingOnThePathIsWalkedAround) {
  NavMeshAgent& a = agent({-12, 0, 8});
  ASSERT_TRUE(a.setDestination({12, 0, 8}));
  frames(20);
  ASSERT_LT(a.transform().position().x, -4.f);
  box({0, 1.5f, 8}, {4, 3, 4}, "Carro");  // dropped in its way
  const int used = runUntil(
      [&] {
        const glm::vec3 p = a.transform().position();
        EXPECT_FALSE(std::abs(p.x) < 2 && std::abs(p.z - 8) < 2) << p.x << "," << p.z;
        return !a.hasPath();
      },
      600);
  ASSERT_LT(used, 600);
  EXPECT_LT(horizontal(a.transform().position(), {12, 0, 8}), 0.1f);
}

TEST_F(NavAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
  ground({0, 0, 40}, {6, 0, 6}, "Isla");  // a separate patch 37 m north of the yard
  NavMeshAgent& a = agent({0, 0, 10});
  ASSERT_TRUE(a.setDestination({0, 0, 40}));
  frames(1);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 300), 300);
  EXPECT_GT(a.transform().position().z, 14.f);  // at the yard's north edge
  EXPECT_LT(a.transform().position().z, 15.f);
}

TEST_F(NavAgentTest, PoolGrowsBeyondItsFirstSize) {
  NavMeshAgent& first = agent({-12, 0, -12}, "Primero");
  nav().rebuild();  // sized from the two agents it knows
  const int initial = nav().crowdCapacity();
  ASSERT_GT(initial, 0);
  ASSERT_TRUE(first.setDestination({-12, 0, 12}));
  frames(10);
  const glm::vec3 before = first.transform().position();

  std::vector<NavMeshAgent*> more;
  for (int i = 0; i < initial + 5; ++i) {
    more.push_back(&agent({-12.f + (i % 20) * 1.2f, 0, 6.f + (i / 20) * 1.2f}));
  }
  frames(1);
  EXPECT_GT(nav().crowdCapacity(), initial);
  EXPECT_EQ(nav().agentsInCrowd(), initial + 6);
  for (auto* m : more) EXPECT_TRUE(m->isOnNavMesh());
  // The first agent kept walking through the regrowth.
  EXPECT_TRUE(first.hasPath());
  frames(10);
  EXPECT_GT(first.transform().position().z, before.z + 0.5f);
  // The newcomers can be sent off too.
  ASSERT_TRUE(more.back()->setDestination({12, 0, 12}));
  frames(30);
  EXPECT_GT(glm::length(more.back()->velocity()), 0.5f);
}

// The neighbour grid's cells span the largest agent's neighbour search (12
// radii), while the box an agent that lost the mesh searches stays sized by
// that radius; two agents crossing still see each other and keep apart.
TEST_F(NavAgentTest, CrowdGridSpansTheLargestNeighbourSearchAndAgentsStillAvoidEachOther) {
  NavMeshAgent& a = agent({-12, 0, -10}, "Estrecho");
  NavMeshAgent& b = agent({12, 0, -10}, "Ancho");
  a.radius = 0.3f;
  b.radius = 0.7f;
  nav().rebuild();
  dtCrowd* crowd = nav().crowd();
  ASSERT_NE(crowd, nullptr);
  EXPECT_FLOAT_EQ(crowd->getGrid()->getCellSize(), 12 * 0.7f);
  EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[0], 2 * 0.7f);
  EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[1], 1.5f * 0.7f);
  EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[2], 2 * 0.7f);

  ASSERT_TRUE(a.setDestination({12, 0, -10}));
  ASSERT_TRUE(b.setDestination({-12, 0, -10}));
  float closest = 100;
  for (int i = 0; i < 300; ++i) {
    frames(1);
    closest = std::min(closest, horizontal(a.transform().position(), b.transform().position()));
  }
  EXPECT_GT(closest, 0.8f * (a.radius + b.radius));
  EXPECT_GT(a.transform().position().x, 10.f);
  EXPECT_LT(b.transform().position().x, -10.f);
}

TEST_F(NavAgentTest, DestroyedAgentsLeaveTheCrowd) {
  NavMeshAgent& a = agent({-12, 0, -12});
  agent({-10, 0, -12});
  frames(1);
  EXPECT_EQ(nav().agentsInCrowd(), 2);
  world().destroy(a.gameObject());
  frames(1);
  EXPECT_EQ(nav().agentsInCrowd(), 1);
}

TEST_F(NavAgentTest, PausedTimeHoldsAgents) {
  NavMeshAgent& a = agent({-12, 0, -12});
  ASSERT_TRUE(a.setDestination({-12, 0, 12}));
  frames(10);
  world().setTimeScale(0);
  const glm::vec3 p = a.transform().position();
  frames(10);
  EXPECT_EQ(a.transform().position(), p);
  world().setTimeScale(1);
  frames(10);
  EXPECT_GT(a.transform().position().z, p.z + 0.3f);
}

// Renewing a destination ---------------------------------------------------------

TEST_F(NavAgentTest, ARenewedDestinationNearTheEndOfThePathMovesTheEndInsteadOfPlanning) {
  struct Case {
    const char* name;
    glm::vec3 next;  // the renewed destination; the first one is (10, 0, -10)
    bool plans;
  };
  const Case cases[] = {
      {"a little to the side", {10, 0, -9.5f}, false},
      {"a little nearer", {9.3f, 0, -10}, false},
      {"farther than the end may move", {10, 0, -8.5f}, true},
      {"behind the wall", {10, 0, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& a = agent({-10, 0, -10});
    ASSERT_TRUE(a.setDestination({10, 0, -10}));
    frames(2);
    ASSERT_FALSE(a.pathPending());
    const auto plans = nav().pathPlans();
    ASSERT_TRUE(a.setDestination(c.next));
    EXPECT_EQ(a.destination(), c.next);
    EXPECT_EQ(nav().pathPlans(), plans + (c.plans ? 1 : 0));
    EXPECT_EQ(a.pathPending(), c.plans);
    frames(1);
    // Either way the path leads to the new destination: straight, or round
    // the wall.
    const glm::vec3 p = a.transform().position();
    if (c.next.z < 0)
      EXPECT_NEAR(a.remainingDistance(), horizontal(p, c.next), 0.05f);
    else
      EXPECT_GT(a.remainingDistance(), horizontal(p, c.next) + 2);
    ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 600), 600);
    EXPECT_LT(horizontal(a.transform().position(), c.next), 0.1f);
    world().destroy(a.gameObject());
    frames(1);
  }
}

TEST_F(NavAgentTest, AnAgentRenewingItsDestinationEveryFrameCatchesATargetWalkingRoundTheWall) {
  NavMeshAgent& a = agent({-12, 0, -10});
  // The target walks at 1.5 m/s east along the wall, round its end, then
  // back west on the other side; it stops at (0, 0, 4).
  const std::vector<glm::vec3> route = {{-4, 0, -3}, {11, 0, -3}, {11, 0, 4}, {0, 0, 4}};
  glm::vec3 target = route[0];
  std::size_t leg = 1;
  const float step = 1.5f / 30;
  const auto plansBefore = nav().pathPlans();
  int caught = -1;
  for (int frame = 0; frame < 1200 && caught < 0; ++frame) {
    if (leg < route.size()) {
      const glm::vec3 to = route[leg];
      const float left = glm::distance(target, to);
      target = left <= step ? to : target + (to - target) * (step / left);
      if (left <= step) ++leg;
    }
    ASSERT_TRUE(a.setDestination(target));
    world().step(1.f / 30);
    const glm::vec3 p = a.transform().position();
    EXPECT_FALSE(insideWall(p)) << p.x << "," << p.z;
    if (horizontal(p, target) < 0.3f) caught = frame;
  }
  ASSERT_GE(caught, 0) << "never caught up with the target";
  // One first plan, and a new one only each time the target had gone 4 m
  // from the last or its end could not slide: not one per frame.
  EXPECT_LE(nav().pathPlans() - plansBefore, static_cast<std::uint64_t>(2 + caught * step / NavMeshAgent::kReplanDrift));
}

// A thin wall that a small agent can stand close to on both sides.
class NavThinWallTest : public NavTest {
 public:
  void SetUp() override {
    NavTest::SetUp();
    nav().settings().agentRadius = 0.2f;
    nav().settings().cellSize = 0.1f;
    ground({0, 0, 0}, {30, 0, 30});
    box({0, 1.5f, 0}, {16, 3, 0.2f}, "Tabique");
  }
};

TEST_F(NavThinWallTest, ADestinationThatMovedALittleButAcrossAWallPlansAgain) {
  NavMeshAgent& a = agent({-4, 0, -6});
  a.radius = 0.2f;
  NavMeshHit near, far;
  ASSERT_TRUE(nav().samplePosition({0, 0, -0.45f}, 1, near));
  ASSERT_TRUE(nav().samplePosition({0, 0, 0.45f}, 1, far));
  ASSERT_LT(glm::distance(near.position, far.position), NavMeshAgent::kRetargetDistance)
      << "the two sides must be close enough for the end to try to slide";
  ASSERT_TRUE(a.setDestination(near.position));
  frames(2);
  ASSERT_FALSE(a.pathPending());
  const auto plans = nav().pathPlans();
  ASSERT_TRUE(a.setDestination(far.position));
  EXPECT_EQ(nav().pathPlans(), plans + 1);
  float widest = 0;
  ASSERT_LT(runUntil(
                [&] {
                  widest = std::max(widest, std::abs(a.transform().position().x));
                  return !a.hasPath();
                },
                900),
            900);
  EXPECT_GT(widest, 8.f) << "it went round the end of the wall";
  EXPECT_LT(horizontal(a.transform().position(), far.position), 0.1f);
}

// Paths across a field of walls take the crowd's search more than one update.
class NavLongPathTest : public NavTest {
 public:
  void SetUp() override {
    NavTest::SetUp();
    ground({0, 0, 0}, {120, 0, 120});
    for (int i = 0; i < 10; ++i)  // walls open at alternate ends
      box({i % 2 ? 6.f : -6.f, 1.5f, -45.f + i * 10}, {100, 3, 1}, "Muro");
  }
};

TEST_F(NavLongPathTest, ADestinationRenewedWhileThePathIsPlannedMovesItsEndOnceFound) {
  NavMeshAgent& a = agent({0, 0, -55});
  ASSERT_TRUE(a.setDestination({0, 0, 55}));
  frames(1);
  ASSERT_TRUE(a.pathPending()) << "the search must still be running for this case";
  const auto plans = nav().pathPlans();
  const glm::vec3 moved{0.6f, 0, 55};
  ASSERT_TRUE(a.setDestination(moved));
  EXPECT_EQ(nav().pathPlans(), plans) << "the running search is kept";
  ASSERT_LT(runUntil([&] { return !a.pathPending(); }, 60), 60);
  EXPECT_EQ(nav().pathPlans(), plans);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  ASSERT_LT(runUntil([&] { return !a.hasPath(); }, 3000), 3000);
  EXPECT_LT(horizontal(a.transform().position(), moved), 0.1f) << "it went to the renewed destination";
}

}  // namespace
}  // namespace savia::test
