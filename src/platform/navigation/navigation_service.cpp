#include "platform/navigation/navigation_service.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace savia {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "agent bookkeeping keeps 32-bit polygon references");

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 256;          // the crowd's corridor limit too
constexpr float kArriveEpsilon = 0.05f;     // "at the destination" for agents without a stopping distance
constexpr float kReturnMargin = 0.25f;      // pushed this far past the stopping distance: walk back
constexpr float kSlideLimit = 0.5f;         // a hand move the mesh cannot follow closer than this is a jump
const glm::vec3 kDestinationExtents{10, 20, 10};

const float* v3(const glm::vec3& v) { return &v.x; }
glm::vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }

// Length of the polyline from `from` through `count` corners to `end`.
float lengthThrough(const glm::vec3& from, const float* corners, int count, const glm::vec3& end) {
  float total = 0;
  glm::vec3 prev = from;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p = toVec(&corners[i * 3]);
    total += glm::distance(prev, p);
    prev = p;
  }
  return total + glm::distance(prev, end);
}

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

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Recast context that records nothing: failures are reported from the
// return codes, with the step that failed.
class QuietContext : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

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

dtQueryFilter& allAreas() {
  static dtQueryFilter filter = [] {
    dtQueryFilter f;
    f.setIncludeFlags(0xffff);
    f.setExcludeFlags(0);
    return f;
  }();
  return filter;
}

bool targetPending(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Identity of a marker's placement: its own fields and the versions of every
// transform up its parent chain.
std::uint64_t chainSignature(const Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    h = (h ^ p->version()) * 1099511628211ull;
  }
  return h;
}

// Convex hull of points in the XZ plane (monotone chain), for footprints.
std::vector<glm::vec2> hullXZ(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](auto a, auto b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> h(pts.size() * 2);
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

struct Volume {
  std::vector<float> verts;  // x, y, z per hull point
  float hmin, hmax;
};

template <class F>
struct ScopeExit {
  F f;
  ~ScopeExit() { f(); }
};
template <class F>
ScopeExit(F) -> ScopeExit<F>;

bool emptyArea(const glm::vec4& a) { return a.x > a.z || a.y > a.w; }

}  // namespace

// Triangles (with their areas) and solid volumes of every marker.
struct NavigationService::Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<Volume> solids;  // insides that are never walkable
  glm::vec3 bmin{std::numeric_limits<float>::max()};
  glm::vec3 bmax{std::numeric_limits<float>::lowest()};
  glm::vec2 walkMin{std::numeric_limits<float>::max()};
  glm::vec2 walkMax{std::numeric_limits<float>::lowest()};
};

struct NavigationService::Marker {
  Component* component = nullptr;
  bool walkable = false;
  int* slot = nullptr;
  // As it was at the last build.
  bool built = false;
  std::uint64_t signature = 0;
  glm::vec3 center{0}, size{0};
  glm::vec4 area{1, 1, 0, 0};  // footprint: min x, min z, max x, max z (empty when skipped)
};

// The tile layout of the current mesh, kept so single tiles can be rebuilt.
struct NavigationService::Grid {
  glm::vec3 bmin{0}, bmax{0};
  int tw = 0, th = 0;
  float tileWorld = 0;
  int maxPolys = 0;
  rcConfig cfg{};
};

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

// Markers ---------------------------------------------------------------------

void NavigationService::markDirty() {
  dirty_ = true;
  fullPending_ = true;
}

void NavigationService::addMarker(Component& c, bool walkable, int& slot) {
  if (slot >= 0) return;
  slot = static_cast<int>(markers_.size());
  Marker m;
  m.component = &c;
  m.walkable = walkable;
  m.slot = &slot;
  markers_.push_back(m);
  const Transform* t = &c.transform();
  markerTransforms_.insert(std::upper_bound(markerTransforms_.begin(), markerTransforms_.end(), t), t);
  dirty_ = true;
}

void NavigationService::removeMarker(int& slot) {
  if (slot < 0 || slot >= static_cast<int>(markers_.size())) return;
  const Marker& gone = markers_[slot];
  // One entry per marker: an object with two markers is listed twice.
  const auto listed = std::lower_bound(markerTransforms_.begin(), markerTransforms_.end(), &gone.component->transform());
  if (listed != markerTransforms_.end() && *listed == &gone.component->transform()) markerTransforms_.erase(listed);
  if (gone.built) {
    if (gone.walkable) fullPending_ = true;
    else if (!emptyArea(gone.area)) pendingAreas_.push_back(gone.area);
  }
  const int last = static_cast<int>(markers_.size()) - 1;
  if (slot != last) {
    markers_[slot] = markers_[last];
    *markers_[slot].slot = slot;
  }
  markers_.pop_back();
  slot = -1;
  dirty_ = true;
}

static void markerBox(const Component& c, bool walkable, glm::vec3& center, glm::vec3& size) {
  if (walkable) {
    auto& w = static_cast<const NavWalkable&>(c);
    center = w.center;
    size = w.size;
  } else {
    auto& o = static_cast<const NavObstacle&>(c);
    center = o.center;
    size = o.size;
  }
}

bool NavigationService::markerChanged(const Marker& m) const {
  if (!m.built) return true;
  glm::vec3 c, s;
  markerBox(*m.component, m.walkable, c, s);
  return c != m.center || s != m.size || chainSignature(m.component->transform()) != m.signature;
}

bool NavigationService::ensureMesh() {
  if (!dirty_) dirty_ = markersChanged();
  if (dirty_) {
    refresh();
    // The build read every marker as it is now.
    world().transformJournal().readSince(journalCursor_, [](Transform&) {});
    checkedFrame_ = world().time().frameCount;
  }
  return mesh_ != nullptr;
}

// Every marker is compared once a frame (its fields may have been edited);
// within the frame only a transform the journal lists can have moved one.
bool NavigationService::markersChanged() {
  bool moved = false;
  const bool current = world().transformJournal().readSince(journalCursor_, [&](Transform& t) {
    if (!moved) moved = holdsMarker(t);
  });
  const long frame = world().time().frameCount;
  if (current && frame == checkedFrame_) return moved;
  checkedFrame_ = frame;
  return std::any_of(markers_.begin(), markers_.end(), [&](const Marker& m) { return markerChanged(m); });
}

bool NavigationService::holdsMarker(const Transform& top) {
  treeScratch_.clear();
  treeScratch_.push_back(&top);
  while (!treeScratch_.empty()) {
    const Transform* t = treeScratch_.back();
    treeScratch_.pop_back();
    if (std::binary_search(markerTransforms_.begin(), markerTransforms_.end(), t)) return true;
    treeScratch_.insert(treeScratch_.end(), t->children().begin(), t->children().end());
  }
  return false;
}

bool NavigationService::hasNavMesh() { return ensureMesh(); }

void NavigationService::sceneLoaded() { rebuild(); }

// Building ----------------------------------------------------------------------

// Adds a marker's box to the geometry and notes its footprint; a box with no
// usable shape is reported (naming the object) and left out.
void NavigationService::addBox(Geometry& g, Marker& mk) {
  World& world = this->world();
  const Component& c = *mk.component;
  const bool walkable = mk.walkable;
  const NavBuildSettings& s = settings_;
  const glm::vec3 center = mk.center;
  const glm::vec3 rawSize = mk.size;
  mk.area = glm::vec4(1, 1, 0, 0);
  const glm::vec3 size = glm::abs(rawSize);
  const char* kind = walkable ? "NavWalkable" : "NavObstacle";
  const std::string& who = c.gameObject().name();
  if (!finite(center) || !finite(size)) {
    world.log().error("{0} de \"{1}\": centro o tamaño no válido; se ignora", kind, who);
    return;
  }
  const bool flat = size.y <= 0;
  if (size.x <= 0 || size.z <= 0 || (!walkable && flat)) {
    world.log().error("{0} de \"{1}\": la caja no tiene superficie (tamaño {2}, {3}, {4}); se ignora", kind, who,
                      rawSize.x, rawSize.y, rawSize.z);
    return;
  }
  const glm::mat4 m = c.transform().localToWorld();
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    glm::vec3 local = center + glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
    corners[i] = glm::vec3(m * glm::vec4(local, 1));
  }
  for (auto& p : corners)
    if (!finite(p)) {
      world.log().error("{0} de \"{1}\": la transformación del objeto no es válida; se ignora", kind, who);
      return;
    }
  const glm::vec3 middle = glm::vec3(m * glm::vec4(center, 1));
  mk.area = glm::vec4(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
  for (auto& p : corners)
    mk.area = glm::vec4(std::min(mk.area.x, p.x), std::min(mk.area.y, p.z), std::max(mk.area.z, p.x), std::max(mk.area.w, p.z));
  const float walkableCos = std::cos(glm::radians(s.agentMaxSlope));

  const int base = static_cast<int>(g.verts.size() / 3);
  for (auto& p : corners) {
    g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    g.bmin = glm::min(g.bmin, p);
    g.bmax = glm::max(g.bmax, p);
    if (walkable) {
      g.walkMin = glm::min(g.walkMin, glm::vec2(p.x, p.z));
      g.walkMax = glm::max(g.walkMax, glm::vec2(p.x, p.z));
    }
  }
  // Faces as corner quads; each triangle is wound so its normal points out
  // of the box (up for a plane), which is what Recast reads slopes from.
  static const int faces[6][4] = {{2, 3, 7, 6}, {0, 1, 5, 4}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const int nfaces = flat ? 1 : 6;
  for (int f = 0; f < nfaces; ++f) {
    const int* q = faces[f];
    const int tri[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
    for (auto& t : tri) {
      glm::vec3 a = corners[t[0]], b = corners[t[1]], d = corners[t[2]];
      glm::vec3 n = glm::cross(b - a, d - a);
      const float len = glm::length(n);
      if (len <= 1e-12f) continue;
      n /= len;
      const glm::vec3 outward = flat ? glm::vec3(0, 1, 0) : (a + b + d) / 3.f - middle;
      int i0 = t[0], i1 = t[1], i2 = t[2];
      if (glm::dot(n, outward) < 0) {
        std::swap(i1, i2);
        n = -n;
      }
      g.tris.insert(g.tris.end(), {base + i0, base + i1, base + i2});
      g.areas.push_back(walkable && n.y > walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
  }
  // A closed box leaves hollow cells inside it that Recast would take for
  // floor; the footprint volume clears them. Walkable boxes only when upright
  // (a tilted one is a ramp whose whole top is floor).
  if (flat) return;
  const glm::vec3 up = glm::normalize(glm::vec3(m * glm::vec4(0, 1, 0, 0)));
  const float lowY = std::min({corners[0].y, corners[1].y, corners[4].y, corners[5].y, corners[2].y, corners[3].y,
                               corners[6].y, corners[7].y});
  const float highY = std::max({corners[0].y, corners[1].y, corners[4].y, corners[5].y, corners[2].y, corners[3].y,
                                corners[6].y, corners[7].y});
  Volume v;
  if (walkable) {
    if (std::abs(up.y) < 0.99f || highY - lowY <= 2 * s.agentMaxClimb) return;
    v.hmin = lowY - s.agentMaxClimb;
    v.hmax = highY - s.agentMaxClimb;
  } else {
    v.hmin = lowY - s.agentMaxClimb;
    v.hmax = highY;
  }
  std::vector<glm::vec2> pts;
  for (auto& p : corners) pts.emplace_back(p.x, p.z);
  for (glm::vec2 p : hullXZ(std::move(pts))) v.verts.insert(v.verts.end(), {p.x, lowY, p.y});
  if (v.verts.size() >= 9) g.solids.push_back(std::move(v));
}

void NavigationService::collect(Geometry& g) {
  for (Marker& m : markers_) {
    markerBox(*m.component, m.walkable, m.center, m.size);
    m.signature = chainSignature(m.component->transform());
    m.built = true;
    addBox(g, m);
  }
}

void NavigationService::countMesh() {
  stats_.tiles = stats_.polygons = 0;
  stats_.walkables = stats_.obstacles = 0;
  for (const Marker& m : markers_) (m.walkable ? stats_.walkables : stats_.obstacles)++;
  if (!mesh_) return;
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header) continue;
    ++stats_.tiles;
    stats_.polygons += t->header->polyCount;
  }
}

void NavigationService::refresh() {
  ++meshEpoch_;
  dirty_ = false;
  bool full = fullPending_ || !mesh_ || !grid_;
  std::vector<glm::vec4> areas = std::move(pendingAreas_);
  pendingAreas_.clear();
  std::vector<Marker*> moved;
  for (Marker& m : markers_) {
    if (!markerChanged(m)) continue;
    if (m.walkable) full = true;  // the ground itself changed: lay the tiles out again
    if (m.built && !emptyArea(m.area)) areas.push_back(m.area);
    moved.push_back(&m);
  }
  if (full) return rebuild();

  // Only obstacles came, went or moved: rebuild the tiles they touch (where
  // they were and where they are).
  const auto started = std::chrono::steady_clock::now();
  Geometry g;
  collect(g);
  for (Marker* m : moved)
    if (!emptyArea(m->area)) areas.push_back(m->area);
  const Grid& grid = *grid_;
  const float reach = grid.cfg.borderSize * grid.cfg.cs;
  std::vector<char> touched(static_cast<std::size_t>(grid.tw * grid.th), 0);
  for (const glm::vec4& a : areas) {
    const int x0 = std::max(0, static_cast<int>(std::floor((a.x - reach - grid.bmin.x) / grid.tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((a.y - reach - grid.bmin.z) / grid.tileWorld)));
    const int x1 = std::min(grid.tw - 1, static_cast<int>(std::floor((a.z + reach - grid.bmin.x) / grid.tileWorld)));
    const int z1 = std::min(grid.th - 1, static_cast<int>(std::floor((a.w + reach - grid.bmin.z) / grid.tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) touched[static_cast<std::size_t>(z * grid.tw + x)] = 1;
  }
  int rebuilt = 0;
  for (int z = 0; z < grid.th; ++z)
    for (int x = 0; x < grid.tw; ++x) {
      if (!touched[static_cast<std::size_t>(z * grid.tw + x)]) continue;
      if (dtTileRef ref = mesh_->getTileRefAt(x, z, 0)) mesh_->removeTile(ref, nullptr, nullptr);
      buildTile(g, x, z);
      ++rebuilt;
    }
  countMesh();
  stats_.tilesRebuilt = rebuilt;
  stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (rebuilt == 0) return;

  // Polygons of rebuilt tiles got new references: destinations are found
  // again; the crowd re-plans paths that crossed them on its own.
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) {
      a->placementTried_ = false;
      continue;
    }
    if (!a->hasPath_ || query_->isValidPolyRef(a->targetRef_, &allAreas())) continue;
    std::uint32_t ref = 0;
    glm::vec3 snapped;
    if (!nearestPoly(a->destination_, kDestinationExtents, ref, snapped)) {
      a->hasPath_ = a->arrived_ = false;
      if (!a->appliedStopped_) crowd_->resetMoveTarget(a->crowdIndex_);
      continue;
    }
    a->target_ = snapped;
    a->targetRef_ = ref;
    if (!a->appliedStopped_ && !a->arrived_) requestTarget(*a);
  }
}

void NavigationService::rebuild() {
  dirty_ = false;
  fullPending_ = false;
  pendingAreas_.clear();
  build();
  // Agents re-enter the new mesh (or leave the crowd without one).
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->placementTried_ = false;
  }
  crowd_.reset();
  crowdCapacity_ = 0;
  if (!mesh_) {
    for (NavMeshAgent* a : agents_) {
      a->velocity_ = glm::vec3(0);
      a->placementTried_ = true;
    }
    return;
  }
  float maxRadius = settings_.agentRadius;
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
  const int n = static_cast<int>(agents_.size());
  createCrowd(std::max(16, n + n / 4 + 8), maxRadius);
  for (NavMeshAgent* a : agents_) {
    if (!place(*a, a->transform().position())) continue;
    if (a->hasPath_) {
      glm::vec3 snapped;
      std::uint32_t ref = 0;
      if (nearestPoly(a->destination_, kDestinationExtents, ref, snapped)) {
        a->target_ = snapped;
        a->targetRef_ = ref;
        a->arrived_ = false;
        if (!a->appliedStopped_) requestTarget(*a);
      } else {
        a->hasPath_ = false;
      }
    }
  }
}

void NavigationService::build() {
  ++meshEpoch_;
  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  mesh_.reset();
  query_.reset();
  grid_.reset();
  stats_ = {};

  Geometry g;
  collect(g);
  auto finish = [&] {
    countMesh();
    stats_.tilesRebuilt = stats_.tiles;
    stats_.milliseconds = std::chrono::duration<double, std::milli>(clock::now() - started).count();
  };
  if (g.walkMin.x > g.walkMax.x) return finish();

  const NavBuildSettings& s = settings_;
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 16 || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentMaxClimb < 0) {
    world().log().error("Ajustes de la malla de navegación no válidos (celda {0} x {1}, baldosa {2}); no se construye",
                        s.cellSize, s.cellHeight, s.tileSize);
    return finish();
  }
  auto grid = std::make_unique<Grid>();
  const float margin = s.cellSize;
  grid->bmin = glm::vec3(g.walkMin.x - margin, g.bmin.y - s.agentMaxClimb, g.walkMin.y - margin);
  grid->bmax = glm::vec3(g.walkMax.x + margin, g.bmax.y + s.agentHeight, g.walkMax.y + margin);
  int gw = 0, gh = 0;
  rcCalcGridSize(v3(grid->bmin), v3(grid->bmax), s.cellSize, &gw, &gh);
  grid->tileWorld = s.tileSize * s.cellSize;
  grid->tw = (gw + s.tileSize - 1) / s.tileSize;
  grid->th = (gh + s.tileSize - 1) / s.tileSize;
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(std::max(1, grid->tw * grid->th)))));
  if (tileBits > 14) {
    world().log().error("La zona navegable ({0} x {1} m) es demasiado grande para celdas de {2} m; no se construye",
                        grid->bmax.x - grid->bmin.x, grid->bmax.z - grid->bmin.z, s.cellSize);
    return finish();
  }
  const int polyBits = std::min(16, 22 - tileBits);
  grid->maxPolys = 1 << polyBits;

  dtNavMeshParams params{};
  dtVcopy(params.orig, v3(grid->bmin));
  params.tileWidth = grid->tileWorld;
  params.tileHeight = grid->tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = grid->maxPolys;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!mesh || dtStatusFailed(mesh->init(&params)) || !query || dtStatusFailed(query->init(mesh.get(), 4096))) {
    world().log().error("No se pudo preparar la malla de navegación");
    return finish();
  }

  rcConfig& cfg = grid->cfg;
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6 * s.cellSize;
  cfg.detailSampleMaxError = s.cellHeight;

  mesh_ = std::move(mesh);
  query_ = std::move(query);
  grid_ = std::move(grid);
  for (int ty = 0; ty < grid_->th; ++ty)
    for (int tx = 0; tx < grid_->tw; ++tx) buildTile(g, tx, ty);
  countMesh();
  if (stats_.tiles == 0) {
    mesh_.reset();
    query_.reset();
    grid_.reset();
  }
  finish();
}

bool NavigationService::buildTile(const Geometry& g, int tx, int ty) {
  const Grid& grid = *grid_;
  const rcConfig& cfg = grid.cfg;
  const NavBuildSettings& s = settings_;
  QuietContext ctx;
  const int nverts = static_cast<int>(g.verts.size() / 3);
  const int ntris = static_cast<int>(g.tris.size() / 3);
  auto fail = [&](const char* step) {
    world().log().error("No se pudo construir la malla de navegación: falló \"{0}\" en la baldosa {1},{2}", step, tx, ty);
    return false;
  };
  rcConfig tc = cfg;
  const float border = cfg.borderSize * cfg.cs;
  tc.bmin[0] = grid.bmin.x + tx * grid.tileWorld - border;
  tc.bmin[1] = grid.bmin.y;
  tc.bmin[2] = grid.bmin.z + ty * grid.tileWorld - border;
  tc.bmax[0] = grid.bmin.x + (tx + 1) * grid.tileWorld + border;
  tc.bmax[1] = grid.bmax.y;
  tc.bmax[2] = grid.bmin.z + (ty + 1) * grid.tileWorld + border;

  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ScopeExit cleanup{[&] {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }};
  if (!hf || !rcCreateHeightfield(&ctx, *hf, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch)) {
    return fail("heightfield");
  }
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), g.areas.data(), ntris, *hf,
                            tc.walkableClimb)) {
    return fail("rasterize");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *hf);
  chf = rcAllocCompactHeightfield();
  if (!chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf)) {
    return fail("compact");
  }
  if (chf->spanCount == 0) return true;
  for (const Volume& v : g.solids)
    rcMarkConvexPolyArea(&ctx, v.verts.data(), static_cast<int>(v.verts.size() / 3), v.hmin, v.hmax, RC_NULL_AREA,
                         *chf);
  if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf)) {
    return fail("erode");
  }
  // Layer partitioning: near the watershed's polygons on open ground at
  // a third less build time, and no distance field needed.
  if (!rcBuildLayerRegions(&ctx, *chf, tc.borderSize, tc.minRegionArea)) {
    return fail("regions");
  }
  cset = rcAllocContourSet();
  if (!cset || !rcBuildContours(&ctx, *chf, tc.maxSimplificationError, tc.maxEdgeLen, *cset)) {
    return fail("contours");
  }
  if (cset->nconts == 0) return true;
  pmesh = rcAllocPolyMesh();
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, tc.maxVertsPerPoly, *pmesh)) {
    return fail("polymesh");
  }
  dmesh = rcAllocPolyMeshDetail();
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, tc.detailSampleDist, tc.detailSampleMaxError, *dmesh)) {
    return fail("detail");
  }
  if (pmesh->npolys == 0) return true;
  if (pmesh->nverts >= 0xffff || pmesh->npolys > grid.maxPolys) {
    return fail("size");
  }
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams cp{};
  cp.verts = pmesh->verts;
  cp.vertCount = pmesh->nverts;
  cp.polys = pmesh->polys;
  cp.polyAreas = pmesh->areas;
  cp.polyFlags = pmesh->flags;
  cp.polyCount = pmesh->npolys;
  cp.nvp = pmesh->nvp;
  cp.detailMeshes = dmesh->meshes;
  cp.detailVerts = dmesh->verts;
  cp.detailVertsCount = dmesh->nverts;
  cp.detailTris = dmesh->tris;
  cp.detailTriCount = dmesh->ntris;
  cp.walkableHeight = s.agentHeight;
  cp.walkableRadius = s.agentRadius;
  cp.walkableClimb = s.agentMaxClimb;
  cp.tileX = tx;
  cp.tileY = ty;
  cp.tileLayer = 0;
  dtVcopy(cp.bmin, pmesh->bmin);
  dtVcopy(cp.bmax, pmesh->bmax);
  cp.cs = tc.cs;
  cp.ch = tc.ch;
  cp.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&cp, &data, &size)) {
    return fail("tile data");
  }
  if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return fail("add tile");
  }
  return true;
}

// Queries -----------------------------------------------------------------------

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

// Crowd -------------------------------------------------------------------------

void NavigationService::createCrowd(int capacity, float maxRadius) {
  crowd_.reset(dtAllocCrowd());
  crowdCapacity_ = 0;
  if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.get())) {
    world().log().error("No se pudo crear la multitud de agentes de navegación ({0} plazas)", capacity);
    crowd_.reset();
    return;
  }
  crowdCapacity_ = capacity;
  crowdMaxRadius_ = maxRadius;
  // Avoidance quality ladder: Low, Medium, Good, High.
  const unsigned char settings[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    p.adaptiveDivs = settings[i][0];
    p.adaptiveRings = settings[i][1];
    p.adaptiveDepth = settings[i][2];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  *crowd_->getEditableFilter(0) = allAreas();
}

static dtCrowdAgentParams crowdParams(NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.f, a.acceleration);
  p.maxSpeed = std::max(0.f, a.speed);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.obstacleAvoidance != ObstacleAvoidance::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidance) - 1);
  }
  p.queryFilterType = 0;
  p.userData = &a;
  return p;
}

void NavigationService::syncParams(NavMeshAgent& a) {
  if (a.speed != a.appliedSpeed_ || a.acceleration != a.appliedAcceleration_ || a.radius != a.appliedRadius_ ||
      a.height != a.appliedHeight_ || a.obstacleAvoidance != a.appliedAvoidance_) {
    const dtCrowdAgentParams p = crowdParams(a);
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedAvoidance_ = a.obstacleAvoidance;
  }
  if (a.isStopped != a.appliedStopped_) {
    a.appliedStopped_ = a.isStopped;
    if (a.isStopped) {
      const float zero[3] = {0, 0, 0};
      crowd_->requestMoveVelocity(a.crowdIndex_, zero);
    } else if (a.hasPath_ && !a.arrived_) {
      requestTarget(a);
    } else {
      crowd_->resetMoveTarget(a.crowdIndex_);
    }
    a.remainingFrame_ = -1;
  }
}

void NavigationService::requestTarget(NavMeshAgent& a) {
  if (a.crowdIndex_ < 0 || !crowd_) return;
  crowd_->requestMoveTarget(a.crowdIndex_, a.targetRef_, v3(a.target_));
  a.remainingFrame_ = -1;
}

bool NavigationService::place(NavMeshAgent& a, const glm::vec3& at) {
  a.placementTried_ = true;
  if (!mesh_) return false;
  const glm::vec3 feet = at - glm::vec3(0, a.baseOffset, 0);
  const float r = std::max(a.radius, 0.01f);
  const glm::vec3 extents(std::max(2 * r, 1.f), std::max(a.height, 2.f), std::max(2 * r, 1.f));
  std::uint32_t ref = 0;
  glm::vec3 onMesh;
  if (!nearestPoly(feet, extents, ref, onMesh)) {
    a.velocity_ = glm::vec3(0);
    return false;
  }
  if (!crowd_) createCrowd(std::max(16, static_cast<int>(agents_.size()) + 8), std::max(settings_.agentRadius, a.radius));
  if (!crowd_) return false;
  dtCrowdAgentParams p = crowdParams(a);
  int idx = crowd_->addAgent(v3(onMesh), &p);
  if (idx < 0) {
    // Pool full: a bigger crowd, every agent re-added where it stands.
    const int capacity = std::max(16, crowdCapacity_ * 2);
    struct Kept {
      NavMeshAgent* agent;
      glm::vec3 pos, vel;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* o : agents_)
      if (o->crowdIndex_ >= 0) {
        const dtCrowdAgent* ag = crowd_->getAgent(o->crowdIndex_);
        kept.push_back({o, toVec(ag->npos), toVec(ag->vel)});
        o->crowdIndex_ = -1;
      }
    createCrowd(capacity, std::max(crowdMaxRadius_, a.radius));
    if (!crowd_) return false;
    for (Kept& k : kept) {
      dtCrowdAgentParams kp = crowdParams(*k.agent);
      k.agent->crowdIndex_ = crowd_->addAgent(v3(k.pos), &kp);
      if (k.agent->crowdIndex_ < 0) continue;
      dtVcopy(crowd_->getEditableAgent(k.agent->crowdIndex_)->vel, v3(k.vel));
      k.agent->appliedStopped_ = false;
      if (k.agent->isStopped) {
        k.agent->appliedStopped_ = true;
        const float zero[3] = {0, 0, 0};
        crowd_->requestMoveVelocity(k.agent->crowdIndex_, zero);
      } else if (k.agent->hasPath_ && !k.agent->arrived_) {
        requestTarget(*k.agent);
      }
    }
    idx = crowd_->addAgent(v3(onMesh), &p);
    if (idx < 0) return false;
  }
  a.crowdIndex_ = idx;
  a.appliedSpeed_ = a.speed;
  a.appliedAcceleration_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedAvoidance_ = a.obstacleAvoidance;
  a.appliedStopped_ = false;
  a.offMeshWarned_ = false;
  if (a.isStopped) {
    a.appliedStopped_ = true;
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(idx, zero);
  }
  a.velocity_ = glm::vec3(0);
  a.remainingFrame_ = -1;
  // The object stands where the agent does from the start.
  Transform& t = a.transform();
  const glm::vec3 pos = onMesh + glm::vec3(0, a.baseOffset, 0);
  t.setPosition(pos);
  a.writtenPosition_ = pos;
  a.writtenVersion_ = t.version();
  a.written_ = true;
  return true;
}

void NavigationService::leaveCrowd(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.velocity_ = glm::vec3(0);
  a.remainingFrame_ = -1;
}

void NavigationService::addAgent(NavMeshAgent& a) {
  if (a.registryIndex_ >= 0) return;
  a.registryIndex_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
  a.crowdIndex_ = -1;
  a.placementTried_ = false;
  a.written_ = false;
  a.velocity_ = glm::vec3(0);
}

void NavigationService::removeAgent(NavMeshAgent& a) {
  if (a.registryIndex_ < 0) return;
  leaveCrowd(a);
  const int slot = a.registryIndex_;
  const int last = static_cast<int>(agents_.size()) - 1;
  if (slot != last) {
    agents_[slot] = agents_[last];
    agents_[slot]->registryIndex_ = slot;
  }
  agents_.pop_back();
  a.registryIndex_ = -1;
  a.placementTried_ = false;
}

void NavigationService::ensurePlaced(NavMeshAgent& a) {
  if (a.registryIndex_ < 0) return;
  if (!ensureMesh()) return;
  if (a.crowdIndex_ >= 0) return;
  Transform& t = a.transform();
  if (a.placementTried_ && a.written_ && t.version() == a.writtenVersion_) return;  // failed right here before
  if (!place(a, t.position())) {
    // Remember where it failed, so it is tried again only once it is moved.
    a.writtenVersion_ = t.version();
    a.written_ = true;
    a.writtenPosition_ = t.position();
  }
}

void NavigationService::followHandMove(NavMeshAgent& a, const glm::vec3& objectPos) {
  if (glm::distance(objectPos, a.writtenPosition_) < 1e-4f) return;  // only turned
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  const glm::vec3 wanted = objectPos - glm::vec3(0, a.baseOffset, 0);
  bool slid = false;
  if (ag && ag->corridor.getPathCount() > 0 && ag->corridor.movePosition(v3(wanted), query_.get(), &allAreas())) {
    const glm::vec3 got = toVec(ag->corridor.getPos());
    const glm::vec2 dh(got.x - wanted.x, got.z - wanted.z);
    if (glm::length(dh) <= kSlideLimit && std::abs(got.y - wanted.y) <= std::max(a.height, 1.f)) {
      dtVcopy(ag->npos, ag->corridor.getPos());
      slid = true;
    }
  }
  if (slid) return;
  leaveCrowd(a);
  if (place(a, objectPos) && a.hasPath_ && !a.arrived_ && !a.appliedStopped_) requestTarget(a);
}

void NavigationService::afterUpdate() {
  if (agents_.empty()) {
    if (dirty_) ensureMesh();
    return;
  }
  if (!ensureMesh()) return;
  const float dt = world().time().deltaTime;

  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    Transform& t = a.transform();
    if (a.crowdIndex_ < 0) {
      if (!a.placementTried_ || !a.written_ || t.version() != a.writtenVersion_) ensurePlaced(a);
      continue;
    }
    if (t.version() != a.writtenVersion_) {
      followHandMove(a, t.position());
      if (a.crowdIndex_ < 0) continue;
      a.writtenPosition_ = t.position();
      a.writtenVersion_ = t.version();
    }
    syncParams(a);
  }
  if (!crowd_ || dt <= 0) return;
  crowd_->update(dt, nullptr);

  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    if (a.crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    if (!ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) {
      // The mesh changed under it: it joins again where it stands if there
      // is mesh near, else it stands there off the mesh.
      leaveCrowd(a);
      if (place(a, a.transform().position())) {
        if (a.hasPath_ && !a.arrived_ && !a.appliedStopped_) requestTarget(a);
      } else {
        a.hasPath_ = false;
        a.arrived_ = false;
      }
      continue;
    }
    a.velocity_ = toVec(ag->vel);
    if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      a.hasPath_ = false;
      a.arrived_ = false;
    }
    Transform& t = a.transform();
    const glm::vec3 pos = toVec(ag->npos) + glm::vec3(0, a.baseOffset, 0);
    if (pos != a.writtenPosition_) t.setPosition(pos);
    if (a.updateRotation) {
      const float h = a.velocity_.x * a.velocity_.x + a.velocity_.z * a.velocity_.z;
      if (h > 0.01f && a.angularSpeed > 0) {
        const glm::vec3 f = t.forward();
        const float current = std::atan2(f.x, f.z);
        const float wanted = std::atan2(a.velocity_.x, a.velocity_.z);
        float delta = wanted - current;
        delta = std::remainder(delta, 2 * glm::pi<float>());
        const float stepMax = glm::radians(a.angularSpeed) * dt;
        if (std::abs(delta) > 1e-5f) {
          const float yaw = current + std::clamp(delta, -stepMax, stepMax);
          t.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
        }
      }
    }
    a.writtenPosition_ = pos;
    a.writtenVersion_ = t.version();
    a.written_ = true;
    a.remainingFrame_ = -1;
    updateArrival(a);
  }
}

void NavigationService::updateArrival(NavMeshAgent& a) {
  if (!a.hasPath_ || a.appliedStopped_) return;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const glm::vec3 pos = toVec(ag->npos);
  const float stop = std::max(a.stoppingDistance, kArriveEpsilon);
  if (a.arrived_) {
    if (glm::distance(pos, a.target_) > a.stoppingDistance + kReturnMargin) {
      a.arrived_ = false;
      requestTarget(a);
    }
    return;
  }
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // The crowd's corners reach the end when it is near: exact length then.
  float rest = std::numeric_limits<float>::max();
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    rest = glm::distance(pos, toVec(ag->cornerVerts));
    for (int i = 1; i < ag->ncorners; ++i) rest += glm::distance(toVec(&ag->cornerVerts[(i - 1) * 3]), toVec(&ag->cornerVerts[i * 3]));
  } else if (ag->ncorners == 0) {
    rest = glm::distance(pos, toVec(ag->corridor.getTarget()));
  }
  // With a stopping distance it brakes in time to halt inside it.
  float reach = stop;
  if (a.stoppingDistance > kArriveEpsilon) {
    const float v = glm::length(toVec(ag->vel));
    reach += v * v / (2 * std::max(a.acceleration, 0.1f));
  }
  // Steering keeps a radius off the mesh border, so a goal at the border is
  // reached when the agent comes to rest beside it.
  const bool settled = glm::length(toVec(ag->vel)) < 0.05f && rest <= std::max(stop, a.radius) + 0.1f;
  const bool inReach = rest <= reach;
  if (!inReach && !settled) return;
  bool unreachable = false;
  if (ag->partial) {
    // The corridor ends short of the destination: either the destination
    // cannot be reached from here (then this is the end), or the path was
    // cut at the corridor's length and must go on.
    dtPolyRef polys[kMaxPathPolys];
    int npath = 0;
    const dtStatus st = query_->findPath(ag->corridor.getFirstPoly(), a.targetRef_, v3(pos), v3(a.target_), &allAreas(),
                                         polys, &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0 || (polys[npath - 1] != a.targetRef_ && npath < kMaxPathPolys)) {
      unreachable = true;
    } else {
      requestTarget(a);
      return;
    }
  }
  crowd_->resetMoveTarget(a.crowdIndex_);
  if (a.stoppingDistance <= kArriveEpsilon || unreachable || !inReach) {
    a.hasPath_ = false;  // reached the end of the path itself, or as near as it gets
  } else {
    a.arrived_ = true;
  }
}

void NavigationService::computeRemaining(const NavMeshAgent& a) const {
  const long frame = world().time().frameCount;
  if (a.remainingFrame_ == frame) return;
  a.remainingFrame_ = frame;
  a.remaining_ = 0;
  a.status_ = NavPathStatus::Invalid;
  if (!a.hasPath_ || a.crowdIndex_ < 0 || !crowd_ || !query_) return;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const glm::vec3 pos = toVec(ag->npos);
  if (a.arrived_) {
    a.remaining_ = glm::distance(pos, a.target_);
    a.status_ = NavPathStatus::Complete;
    return;
  }
  dtPolyRef polys[kMaxPathPolys];
  const dtPolyRef* path = nullptr;
  int npath = 0;
  glm::vec3 end = a.target_;
  bool partial = false;
  if (!a.appliedStopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    path = ag->corridor.getPath();
    npath = ag->corridor.getPathCount();
    end = toVec(ag->corridor.getTarget());
    partial = ag->partial;
    // Near the end the crowd's own corners, found on its last update, reach
    // it: the rest of the path is known without walking the corridor again.
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      a.remaining_ = lengthThrough(pos, ag->cornerVerts, ag->ncorners, end);
      a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
      return;
    }
  } else {
    // Stopped, or still planning: measure a fresh plan.
    const dtPolyRef start = ag->corridor.getFirstPoly();
    const dtStatus st = query_->findPath(start, a.targetRef_, v3(pos), v3(a.target_), &allAreas(), polys, &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return;
    path = polys;
    partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npath - 1] != a.targetRef_;
    if (partial) {
      float closest[3];
      bool over = false;
      if (dtStatusSucceed(query_->closestPointOnPoly(polys[npath - 1], v3(a.target_), closest, &over))) end = toVec(closest);
    }
  }
  if (npath <= 0) return;
  float straight[kMaxPathPolys * 3];
  int n = 0;
  query_->findStraightPath(v3(pos), v3(end), path, npath, straight, nullptr, nullptr, &n, kMaxPathPolys);
  a.remaining_ = lengthThrough(pos, straight, n, end);
  a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// NavMeshAgent ------------------------------------------------------------------

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0) return false;
  s->ensurePlaced(*this);
  if (crowdIndex_ < 0) {
    if (!offMeshWarned_) {
      offMeshWarned_ = true;
      world().log().warning("NavMeshAgent de \"{0}\": no está sobre la malla de navegación; no puede ir a un destino",
                            gameObject().name());
    }
    return false;
  }
  std::uint32_t ref = 0;
  glm::vec3 snapped;
  if (!s->nearestPoly(target, kDestinationExtents, ref, snapped)) return false;
  destination_ = target;
  target_ = snapped;
  targetRef_ = ref;
  hasPath_ = true;
  arrived_ = false;
  remainingFrame_ = -1;
  if (!appliedStopped_) s->requestTarget(*this);
  return true;
}

void NavMeshAgent::resetPath() {
  hasPath_ = false;
  arrived_ = false;
  remainingFrame_ = -1;
  NavigationService* s = service();
  if (s && crowdIndex_ >= 0 && s->crowd_ && !appliedStopped_) s->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0 || !finite(position) || !s->ensureMesh()) return false;
  std::uint32_t ref = 0;
  glm::vec3 onMesh;
  const float r = std::max(radius, 0.01f);
  const glm::vec3 extents(std::max(2 * r, 1.f), std::max(height, 2.f), std::max(2 * r, 1.f));
  if (!s->nearestPoly(position - glm::vec3(0, baseOffset, 0), extents, ref, onMesh)) return false;
  s->leaveCrowd(*this);
  if (!s->place(*this, onMesh + glm::vec3(0, baseOffset, 0))) return false;
  if (hasPath_ && !arrived_ && !appliedStopped_) s->requestTarget(*this);
  return true;
}

bool NavMeshAgent::hasPath() const { return hasPath_ && crowdIndex_ >= 0; }

bool NavMeshAgent::pathPending() const {
  NavigationService* s = service();
  if (!hasPath_ || crowdIndex_ < 0 || appliedStopped_ || arrived_ || !s || !s->crowd_) return false;
  return targetPending(s->crowd_->getAgent(crowdIndex_)->targetState);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  NavigationService* s = service();
  if (!s) return NavPathStatus::Invalid;
  s->computeRemaining(*this);
  return status_;
}

float NavMeshAgent::remainingDistance() const {
  NavigationService* s = service();
  if (!s || !hasPath()) return 0;
  s->computeRemaining(*this);
  return remaining_;
}

glm::vec3 NavMeshAgent::velocity() const { return crowdIndex_ >= 0 ? velocity_ : glm::vec3(0); }

bool NavMeshAgent::isOnNavMesh() const {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0) return false;
  s->ensurePlaced(const_cast<NavMeshAgent&>(*this));
  return crowdIndex_ >= 0;
}

}  // namespace savia
