// The navigation service's own life and its queries (nearest mesh point).
// Its other parts: navigation_marker_tracking.cpp (which markers changed),
// navigation_build.cpp (the mesh), navigation_crowd.cpp (the agents).
#include "platform/navigation/navigation_service.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_detail.h"

namespace savia {

using namespace navdetail;

namespace {

// Where a nearest-point question is kept: a hash of its exact bits.
std::size_t sampleSlot(const glm::vec3& p, float maxDistance) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : {p.x, p.y, p.z, maxDistance}) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Exact nearest point (straight distance) among the polygons of a box; the
// library's own nearest search favours polygons under the point, which is not
// what a "within this distance" question asks. The polygons are gathered with
// the distance to their bounding box (their outline and detail vertices: the
// surface lies inside it), then tested nearest box first until no box is
// nearer than the best point, so most are ruled out without the exact test.
class NearestPolyQuery final : public dtPolyQuery {
 public:
  NearestPolyQuery(const float* center, std::vector<std::pair<float, dtPolyRef>>& candidates)
      : center_(center), candidates_(candidates) {
    candidates_.clear();
  }
  void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) candidates_.emplace_back(boxDistanceSqr(*tile, *polys[i]), refs[i]);
  }
  // Tests the candidates gathered so far; `best` keeps improving across calls.
  void resolve(const dtNavMeshQuery& q) {
    std::sort(candidates_.begin(), candidates_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [bound, candidate] : candidates_) {
      if (bound >= best) break;
      float p[3];
      bool over = false;
      if (dtStatusFailed(q.closestPointOnPoly(candidate, center_, p, &over))) continue;
      const float d = dtVdistSqr(center_, p);
      if (d < best) {
        best = d;
        ref = candidate;
        dtVcopy(point, p);
      }
    }
    candidates_.clear();
  }
  float best = std::numeric_limits<float>::max();
  dtPolyRef ref = 0;
  float point[3] = {0, 0, 0};

 private:
  float boxDistanceSqr(const dtMeshTile& tile, const dtPoly& poly) const {
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    auto grow = [&](const float* v) {
      lo = glm::min(lo, glm::vec3(v[0], v[1], v[2]));
      hi = glm::max(hi, glm::vec3(v[0], v[1], v[2]));
    };
    for (int j = 0; j < poly.vertCount; ++j) grow(&tile.verts[poly.verts[j] * 3]);
    if (tile.detailMeshes) {
      const dtPolyDetail& detail = tile.detailMeshes[&poly - tile.polys];
      for (unsigned j = 0; j < detail.vertCount; ++j) grow(&tile.detailVerts[(detail.vertBase + j) * 3]);
    }
    const glm::vec3 c(center_[0], center_[1], center_[2]);
    const glm::vec3 d = glm::max(glm::max(lo - c, glm::vec3(0)), c - hi);
    return glm::dot(d, d);
  }
  const float* center_;
  std::vector<std::pair<float, dtPolyRef>>& candidates_;
};

constexpr float kNearBox = 0.5f;

}  // namespace

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "agent bookkeeping keeps 32-bit polygon references");

void NavigationService::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavigationService::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavigationService::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavigationService::NavigationService(World& world) : Service(world) {}

NavigationService::~NavigationService() {
  for (NavMeshAgent* a : agents_) {
    a->registryIndex_ = -1;
    a->crowdIndex_ = -1;
  }
  for (Marker& m : markers_) *m.slot = -1;
}

// Queries -----------------------------------------------------------------------

void NavigationService::sceneLoaded() { rebuild(); }

bool NavigationService::hasNavMesh() { return ensureMesh(); }

bool NavigationService::nearestPoly(const glm::vec3& p, const glm::vec3& halfExtents, std::uint32_t& ref,
                                    glm::vec3& nearest) const {
  if (!query_ || !finite(p)) return false;
  NearestPolyQuery q(v3(p), nearCandidates_);
  // Most questions are asked on or right next to the mesh: a point found in a
  // small box within its half size is the nearest one of any larger box.
  const float near = std::min({kNearBox, halfExtents.x, halfExtents.y, halfExtents.z});
  query_->queryPolygons(v3(p), v3(glm::vec3(near)), &allAreas(), &q);
  q.resolve(*query_);
  if (!(q.ref && q.best <= near * near) && halfExtents != glm::vec3(near)) {
    query_->queryPolygons(v3(p), v3(halfExtents), &allAreas(), &q);
    q.resolve(*query_);
  }
  if (!q.ref) return false;
  ref = q.ref;
  nearest = toVec(q.point);
  return true;
}

bool NavigationService::samplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& out) {
  out = NavMeshHit{};
  if (!(maxDistance > 0) || !finite(point) || !ensureMesh()) return false;
  maxDistance = std::min(maxDistance, 1e6f);
  SampleMemo& memo = sampleMemo_[sampleSlot(point, maxDistance) % kSampleMemos];
  if (memo.meshEpoch == meshEpoch_ && memo.point == point && memo.maxDistance == maxDistance) {
    out = memo.hit;
    return out.hit;
  }
  std::uint32_t ref = 0;
  glm::vec3 nearest;
  if (nearestPoly(point, glm::vec3(maxDistance), ref, nearest)) {
    const float d = glm::distance(point, nearest);
    if (d <= maxDistance) out = {nearest, d, true};
  }
  memo = {point, maxDistance, meshEpoch_, out};
  return out.hit;
}

int NavigationService::agentsInCrowd() const {
  int n = 0;
  for (const NavMeshAgent* a : agents_) n += a->crowdIndex_ >= 0;
  return n;
}


}  // namespace savia
