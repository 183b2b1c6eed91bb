#pragma once
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/service.h"
#include "platform/core/transform_journal.h"
#include "platform/navigation/nav_mesh_agent.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace savia {

class Component;
class NavFocus;
class NavMeshAgent;
class NavWalkable;
class NavObstacle;

// Result of a nearest-point query.
struct NavMeshHit {
  glm::vec3 position{0};
  float distance = 0;
  bool hit = false;
};

// Voxel and agent settings the mesh is built with. The mesh is built once for
// this agent size; agents of other radii share it.
struct NavBuildSettings {
  float cellSize = 0.25f;       // horizontal voxel, m
  float cellHeight = 0.1f;      // vertical voxel, m
  float agentRadius = 0.5f;     // clearance kept from obstacles and edges
  float agentHeight = 2.0f;     // headroom needed
  float agentMaxClimb = 0.4f;   // steps this high are walked over
  float agentMaxSlope = 45.0f;  // degrees
  int tileSize = 128;           // cells per tile side; a changed obstacle rebuilds only its tiles
};

struct NavBuildStats {
  int tiles = 0;
  int polygons = 0;
  int tilesRebuilt = 0;   // by the last (re)build: all of them, or those an obstacle change touched
  int walkables = 0;
  int obstacles = 0;
  double milliseconds = 0;  // of the last (re)build
};

// The navigation mesh of the loaded scene and the crowd of agents moving on
// it. Obtained with world.service<NavigationService>(); the markers and agents
// create it on their own.
class NavigationService : public Service {
 public:
  explicit NavigationService(World& world);
  ~NavigationService() override;

  // The nearest mesh point within `maxDistance` (straight 3D distance) of
  // `point`, over all areas. False when there is none (out.hit false).
  bool samplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& out);

  // Advanced by every change of the mesh (which is first rebuilt if a marker
  // changed): a nearest point found under one number stands while it holds.
  std::uint64_t meshVersion() {
    ensureMesh();
    return meshEpoch_;
  }

  // Builds the mesh now from the enabled markers (also done when a scene has
  // loaded and, lazily, whenever a marker changed).
  void rebuild();
  void markDirty();  // rebuild it all before the next query
  bool hasNavMesh();
  NavBuildSettings& settings() { return settings_; }  // markDirty() after changing
  const NavBuildStats& lastBuild() const { return stats_; }

  // Crowd pool: grows (doubling) when an agent does not fit.
  int crowdCapacity() const { return crowdCapacity_; }
  int agentsInCrowd() const;
  // Paths planned (searched) for agents since the service started: a
  // destination moved by the end of the path instead is not one.
  std::uint64_t pathPlans() const { return pathPlans_; }
  // The avoidance quality of agents far from every NavFocus (at most; an
  // agent asking for less keeps its own), and how many agents use it now.
  static constexpr ObstacleAvoidance kFarAvoidance = ObstacleAvoidance::Low;
  int farAgents() const { return farAgents_; }
  // The avoidance quality `a` steers with now.
  static ObstacleAvoidance avoidanceOf(const NavMeshAgent& a);

  // Raw access for tools and benchmarks (null without a mesh).
  dtNavMesh* navMesh() { return mesh_.get(); }
  dtCrowd* crowd() { return crowd_.get(); }

  void sceneLoaded() override;
  void afterUpdate() override;

 private:
  friend class NavFocus;
  friend class NavMeshAgent;
  friend class NavWalkable;
  friend class NavObstacle;
  struct MeshDeleter { void operator()(dtNavMesh* m) const; };
  struct QueryDeleter { void operator()(dtNavMeshQuery* q) const; };
  struct CrowdDeleter { void operator()(dtCrowd* c) const; };
  struct Marker;
  struct Geometry;
  struct Grid;

  void addMarker(Component& c, bool walkable, int& slot);
  void removeMarker(int& slot);
  void addAgent(NavMeshAgent& a);
  void removeAgent(NavMeshAgent& a);
  void addFocus(NavFocus& f);
  void removeFocus(NavFocus& f);
  // Whether `a` stands far from every focus (with a margin once it is, so an
  // agent on the edge does not switch every frame).
  bool farFromFoci(const NavMeshAgent& a, const glm::vec3& at) const;

  // Rebuilds when a marker changed; true with a mesh afterwards.
  bool ensureMesh();
  bool markersChanged();
  bool markerChanged(const Marker& m) const;
  bool holdsMarker(const Transform& top);  // a marker on `top` or below it
  void refresh();                                     // whole rebuild, or only the tiles obstacles touched
  void build();
  void collect(Geometry& g);
  void addBox(Geometry& g, Marker& m);
  bool buildTile(const Geometry& g, int tx, int ty);
  void countMesh();
  void createCrowd(int capacity, float maxRadius);
  bool place(NavMeshAgent& a, const glm::vec3& at);   // into the crowd at the mesh point near `at`
  void leaveCrowd(NavMeshAgent& a);
  void ensurePlaced(NavMeshAgent& a);                 // lazy placement for queries
  void requestTarget(NavMeshAgent& a);                // plans a path to the agent's target
  // A new target for an agent that may be `following` a path already: moves
  // that path's end when it can (NavMeshAgent::setDestination), else plans.
  void retarget(NavMeshAgent& a, bool following);
  bool moveEndOfPath(NavMeshAgent& a);                // false: the target is not within a cheap move
  void syncParams(NavMeshAgent& a);
  void followHandMove(NavMeshAgent& a, const glm::vec3& objectPos);
  void updateArrival(NavMeshAgent& a);
  void computeRemaining(const NavMeshAgent& a) const;
  bool nearestPoly(const glm::vec3& p, const glm::vec3& halfExtents, std::uint32_t& ref, glm::vec3& nearest) const;

  NavBuildSettings settings_;
  NavBuildStats stats_;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unique_ptr<Grid> grid_;
  int crowdCapacity_ = 0;
  std::uint64_t pathPlans_ = 0;
  float crowdMaxRadius_ = 0;
  bool dirty_ = true;
  bool fullPending_ = true;
  std::vector<glm::vec4> pendingAreas_;  // footprints of obstacles gone since the last build
  std::vector<Marker> markers_;
  std::vector<const Transform*> markerTransforms_;  // sorted, one entry per marker
  std::vector<const Transform*> treeScratch_;
  mutable std::vector<std::pair<float, std::uint32_t>> nearCandidates_;  // scratch of nearestPoly
  TransformJournal::Cursor journalCursor_;
  long checkedFrame_ = -1;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavFocus*> foci_;
  int farAgents_ = 0;

  // Nearest-point answers by exact question, valid while the mesh is the one
  // they were found on: crowds chasing one target ask the same one each frame.
  struct SampleMemo {
    glm::vec3 point{0};
    float maxDistance = 0;
    std::uint64_t meshEpoch = 0;  // 0: empty
    NavMeshHit hit;
  };
  static constexpr std::size_t kSampleMemos = 256;
  std::array<SampleMemo, kSampleMemos> sampleMemo_{};
  std::uint64_t meshEpoch_ = 1;  // advanced by every change of the mesh
};


}  // namespace savia
