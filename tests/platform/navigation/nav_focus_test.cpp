#include <gtest/gtest.h>

#include <DetourCrowd.h>

#include "nav_fixture.h"

namespace savia::test {
namespace {

// A 120 m long strip; agents at known distances from a focus at the origin.
class NavFocusTest : public NavTest {
 public:
  void SetUp() override {
    NavTest::SetUp();
    ground({0, 0, 0}, {120, 0, 20});
  }
  NavFocus& focus(const glm::vec3& at, float radius) {
    GameObject& o = world().createObject("Heroe1");
    o.transform().setPosition(at);
    auto& f = o.addComponent<NavFocus>();
    f.radius = radius;
    return f;
  }
  // The avoidance preset the crowd steers the agent with.
  int crowdPreset(const NavMeshAgent& a) {
    for (int i = 0; i < nav().crowd()->getAgentCount(); ++i) {
      const dtCrowdAgent* ag = nav().crowd()->getAgent(i);
      if (ag->active && ag->params.userData == &a) return ag->params.obstacleAvoidanceType;
    }
    return -1;
  }
};

TEST_F(NavFocusTest, AgentsFarFromEveryFocusSteerAtTheFarQualityAndTheRestKeepTheirOwn) {
  NavMeshAgent& near = agent({20, 0, 0}, "Cerca");
  NavMeshAgent& far = agent({45, 0, 0}, "Lejos");
  NavMeshAgent& low = agent({50, 0, 0}, "YaBaja");
  NavMeshAgent& none = agent({55, 0, 0}, "SinEsquivar");
  low.obstacleAvoidance = ObstacleAvoidance::Low;
  none.obstacleAvoidance = ObstacleAvoidance::None;
  frames(1);
  // No focus in the scene: everyone keeps the quality it asked for.
  EXPECT_EQ(NavigationService::avoidanceOf(far), ObstacleAvoidance::High);
  EXPECT_EQ(nav().farAgents(), 0);

  NavFocus& f = focus({0, 0, 0}, 30);
  frames(1);
  EXPECT_EQ(NavigationService::avoidanceOf(near), ObstacleAvoidance::High);
  EXPECT_EQ(NavigationService::avoidanceOf(far), NavigationService::kFarAvoidance);
  EXPECT_EQ(NavigationService::avoidanceOf(low), ObstacleAvoidance::Low);
  EXPECT_EQ(NavigationService::avoidanceOf(none), ObstacleAvoidance::None);
  EXPECT_EQ(nav().farAgents(), 3);
  // The crowd itself is told: presets 0..3 are Low..High.
  EXPECT_EQ(crowdPreset(near), 3);
  EXPECT_EQ(crowdPreset(far), 0);

  // A second focus near the far agent brings it back to its own quality.
  NavFocus& other = focus({40, 0, 0}, 10);
  frames(1);
  EXPECT_EQ(NavigationService::avoidanceOf(far), ObstacleAvoidance::High);
  EXPECT_EQ(crowdPreset(far), 3);

  // Foci that go away leave every agent its own quality again.
  world().destroy(other.gameObject());
  frames(2);  // gone at the end of the first
  EXPECT_EQ(NavigationService::avoidanceOf(far), NavigationService::kFarAvoidance);
  f.setEnabled(false);
  frames(1);
  EXPECT_EQ(NavigationService::avoidanceOf(far), ObstacleAvoidance::High);
  EXPECT_EQ(crowdPreset(far), 3);
}

// An agent that went far comes back only 2 m inside the radius, so one
// walking along the edge does not switch every frame.
TEST_F(NavFocusTest, AFarAgentComesBackWithAMargin) {
  focus({0, 0, 0}, 30);
  NavMeshAgent& a = agent({31, 0, 0});
  frames(1);
  ASSERT_EQ(NavigationService::avoidanceOf(a), NavigationService::kFarAvoidance);
  struct Step {
    float x;
    ObstacleAvoidance expected;
  };
  for (const Step& s : {Step{29, NavigationService::kFarAvoidance}, Step{27.5f, ObstacleAvoidance::High},
                        Step{29.5f, ObstacleAvoidance::High}, Step{30.5f, NavigationService::kFarAvoidance}}) {
    a.warp({s.x, 0, 0});
    frames(1);
    EXPECT_EQ(NavigationService::avoidanceOf(a), s.expected) << "at x = " << s.x;
  }
}

}  // namespace
}  // namespace savia::test
