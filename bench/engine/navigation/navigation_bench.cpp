// Navigation: the mesh build of a battle-sized zone, and a crowd of 1,000
// agents stepped through the service against DetourCrowd driven by hand on
// the same mesh (goal: the service within 1.2 times the bare crowd).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {
namespace {

constexpr int kAgents = 1000;
constexpr float kFrame = 1.f / 60.f;
constexpr int kFrames = 600;  // ten seconds of walking, the same for both crowds

struct Zone {
  std::unique_ptr<World> world;
  NavigationService* nav = nullptr;
  std::vector<glm::vec3> starts, goals;
};

// A 200 x 200 m plane with 40 houses of assorted sizes in its middle band,
// agents starting in a block on the west side and heading to the east side.
Zone makeZone(bool withAgents) {
  Zone z;
  WorldOptions o;
  o.prefsDir = std::filesystem::temp_directory_path() / "savia-bench-nav-prefs";
  z.world = std::make_unique<World>(o);
  z.world->log().setConsole(false);
  World& w = *z.world;
  GameObject& g = w.createObject("Suelo");
  g.addComponent<NavWalkable>().size = {200, 0, 200};
  for (int i = 0; i < 40; ++i) {
    const int col = i % 8, row = i / 8;
    const glm::vec3 size(8.f + (i * 7 % 5), 6.f + (i * 3 % 4), 6.f + (i * 5 % 6));
    GameObject& h = w.createObject("Casa");
    h.transform().setPosition({-42.f + col * 12.f, size.y / 2, -80.f + row * 36.f + (col % 2) * 8.f});
    h.transform().setEulerAngles({0, float(i * 17 % 30), 0});
    h.addComponent<NavObstacle>().size = size;
  }
  z.nav = &w.service<NavigationService>();
  for (int i = 0; i < kAgents; ++i) {
    const float x = -95.f + (i % 20) * 2.f, zc = -95.f + (i / 20) * 3.8f;
    z.starts.push_back({x, 0, zc});
    z.goals.push_back({-x, 0, -zc});
  }
  if (withAgents)
    for (int i = 0; i < kAgents; ++i) {
      GameObject& a = w.createObject("Zombi");
      a.transform().setPosition(z.starts[i]);
      a.addComponent<NavMeshAgent>();
    }
  z.nav->rebuild();
  return z;
}

void BM_NavMeshBuildZone(benchmark::State& state) {
  Zone z = makeZone(false);
  for (auto _ : state) z.nav->rebuild();
  state.counters["polygons"] = z.nav->lastBuild().polygons;
  state.counters["tiles"] = z.nav->lastBuild().tiles;
}
BENCHMARK(BM_NavMeshBuildZone)->Unit(benchmark::kMillisecond);

// A house destroyed or rebuilt mid-battle: only the tiles it touches.
void BM_NavMeshObstacleToggle(benchmark::State& state) {
  Zone z = makeZone(false);
  NavObstacle* house = z.world->findObjectOfType<NavObstacle>();
  NavMeshHit hit;
  for (auto _ : state) {
    house->setEnabled(!house->enabled());
    z.nav->samplePosition({0, 0, 0}, 1.f, hit);
  }
  state.counters["tilesRebuilt"] = z.nav->lastBuild().tilesRebuilt;
}
BENCHMARK(BM_NavMeshObstacleToggle)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdateService(benchmark::State& state) {
  Zone z = makeZone(true);
  auto agents = z.world->findObjectsOfType<NavMeshAgent>();
  for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination(z.goals[i]);
  z.world->step(kFrame);  // sets the frame time the step below runs with
  for (auto _ : state) z.nav->afterUpdate();
  state.counters["inCrowd"] = z.nav->agentsInCrowd();
}
BENCHMARK(BM_CrowdUpdateService)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The whole engine frame with the same crowd, for scale (components' hooks
// and the clock come on top of the navigation step).
void BM_CrowdUpdateServiceFrame(benchmark::State& state) {
  Zone z = makeZone(true);
  auto agents = z.world->findObjectsOfType<NavMeshAgent>();
  for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination(z.goals[i]);
  for (auto _ : state) z.world->step(kFrame);
}
BENCHMARK(BM_CrowdUpdateServiceFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// Kamikazes and enemy shooters chase moving heroes: 100 agents around the
// houses renew their destination every frame, each following one of four
// heroes that run in circles at 5 m/s. The cost is the destinations plus the
// navigation step of one frame.
void BM_CrowdChaseRenewedEveryFrame(benchmark::State& state) {
  Zone z = makeZone(false);
  World& w = *z.world;
  constexpr int kChasers = 100;
  std::vector<NavMeshAgent*> chasers;
  for (int i = 0; i < kChasers; ++i) {
    GameObject& a = w.createObject("Kamikaze");
    a.transform().setPosition({-95.f + (i % 50) * 3.8f, 0, i < 50 ? -95.f : 95.f});  // north and south of the houses
    chasers.push_back(&a.addComponent<NavMeshAgent>());
  }
  auto hero = [](int h, double t) {
    const float angle = static_cast<float>(t * 5.0 / 30.0) + h * 1.57f;  // 5 m/s on a 30 m circle
    const glm::vec3 centre(h % 2 ? 40.f : -40.f, 0, h / 2 ? 40.f : -40.f);
    return centre + 30.f * glm::vec3(std::cos(angle), 0, std::sin(angle));
  };
  double t = 0;
  w.step(kFrame);
  for (auto _ : state) {
    t += kFrame;
    for (int i = 0; i < kChasers; ++i) chasers[i]->setDestination(hero(i % 4, t));
    w.step(kFrame);
  }
  // How far behind its hero a chaser is at the end, on average: renewing
  // must not make them worse followers.
  double gap = 0;
  for (int i = 0; i < kChasers; ++i) gap += glm::distance(chasers[i]->transform().position(), hero(i % 4, t));
  state.counters["meanGap"] = gap / kChasers;
  state.counters["pathPlans"] = static_cast<double>(z.nav->pathPlans());
  state.counters["inCrowd"] = z.nav->agentsInCrowd();
}
BENCHMARK(BM_CrowdChaseRenewedEveryFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdateDetourDirect(benchmark::State& state) {
  Zone z = makeZone(false);
  dtNavMesh* mesh = z.nav->navMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(kAgents + kAgents / 4 + 8, 0.5f, mesh);
  dtObstacleAvoidanceParams high;
  std::memcpy(&high, crowd->getObstacleAvoidanceParams(0), sizeof(high));
  high.velBias = 0.5f;
  high.adaptiveDivs = 7;
  high.adaptiveRings = 3;
  high.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(3, &high);
  dtQueryFilter filter;
  const float ext[3] = {1, 2, 1};
  for (int i = 0; i < kAgents; ++i) {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 3;
    float start[3], goal[3];
    dtPolyRef startRef = 0, goalRef = 0;
    query->findNearestPoly(&z.starts[i].x, ext, &filter, &startRef, start);
    query->findNearestPoly(&z.goals[i].x, ext, &filter, &goalRef, goal);
    const int idx = crowd->addAgent(start, &p);
    if (idx >= 0 && goalRef) crowd->requestMoveTarget(idx, goalRef, goal);
  }
  crowd->update(kFrame, nullptr);
  for (auto _ : state) crowd->update(kFrame, nullptr);
  int active = 0;
  for (int i = 0; i < crowd->getAgentCount(); ++i) active += crowd->getAgent(i)->active;
  state.counters["inCrowd"] = active;
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_CrowdUpdateDetourDirect)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace savia
