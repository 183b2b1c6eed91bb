// Building the navigation mesh from the markers, in order:
//   - helpers: the quiet Recast context, footprint hulls, solid volumes;
//   - geometry: each marker's box as triangles and solids (addBox, collect);
//   - rebuilds: whole or only the tiles that changed (refresh, rebuild);
//   - the tiled build itself (build, buildTile) and its statistics.
#include "platform/navigation/navigation_service.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_detail.h"

namespace savia {

using namespace navdetail;

namespace {

// Detour's default filter passes by polygons that have no flag bit in common with it, so ground
// needs at least one.
constexpr unsigned short kWalkFlag = 1;

// Recast context that records nothing: failures are reported from the
// return codes, with the step that failed.
class QuietContext : public rcContext {
 public:
  // False turns off both Recast's log and its timers.
  QuietContext() : rcContext(false) {}
};

// Convex hull of points in the XZ plane (monotone chain), for footprints.
std::vector<glm::vec2> hullXZ(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](auto a, auto b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // Room for the lower and the upper chain together.
  std::vector<glm::vec2> h(pts.size() * 2);
  std::size_t k = 0;
  // Lower chain, left to right. Popping on 0 as well drops repeated and collinear points, so the 8
  // corners of an axis-aligned box end as 4.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Upper chain, right to left; t stops it from popping points of the lower chain.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The walk ends on the point it began with, so the last one is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// An upright prism: the footprint gives its sides, and hmin and hmax alone give its bottom and
// top, whatever y the points carry.
struct Volume {
  std::vector<float> verts;  // x, y, z per hull point
  float hmin, hmax;
};

// Runs f when the scope ends, whichever return is taken.
template <class F>
struct ScopeExit {
  F f;
  ~ScopeExit() { f(); }
};
// Lets the type of a lambda be deduced from the braces; before C++20 an aggregate needs this
// guide.
template <class F>
ScopeExit(F) -> ScopeExit<F>;

}  // namespace

// Triangles (with their areas) and solid volumes of every marker.
struct NavigationService::Geometry {
  std::vector<float> verts;
  // Three vertex numbers per triangle, not offsets into the floats; areas has one entry for each
  // triangle.
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<Volume> solids;  // insides that are never walkable
  glm::vec3 bmin{std::numeric_limits<float>::max()};
  glm::vec3 bmax{std::numeric_limits<float>::lowest()};
  // Grown by walkable boxes only. They start inverted, so min still above max after collect()
  // means there is no ground to build on.
  glm::vec2 walkMin{std::numeric_limits<float>::max()};
  glm::vec2 walkMax{std::numeric_limits<float>::lowest()};
};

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
  // An inverted rectangle stands for no footprint. It stays so for a box rejected below, and
  // refresh() then marks no tiles for it.
  mk.area = glm::vec4(1, 1, 0, 0);
  const glm::vec3 size = glm::abs(rawSize);
  const char* kind = walkable ? "NavWalkable" : "NavObstacle";
  const std::string& who = c.gameObject().name();
  if (!finite(center) || !finite(size)) {
    world.log().error("{0} de \"{1}\": centro o tamaño no válido; se ignora", kind, who);
    return;
  }
  const bool flat = size.y <= 0;
  // Ground may be a flat plane, but an obstacle needs some height.
  if (size.x <= 0 || size.z <= 0 || (!walkable && flat)) {
    world.log().error("{0} de \"{1}\": la caja no tiene superficie (tamaño {2}, {3}, {4}); se ignora", kind, who,
                      rawSize.x, rawSize.y, rawSize.z);
    return;
  }
  const glm::mat4 m = c.transform().localToWorld();
  glm::vec3 corners[8];
  // The bits of i choose the side on x, y and z: corner 6 is (-x, +y, +z). The face table below
  // depends on this numbering.
  for (int i = 0; i < 8; ++i) {
    glm::vec3 local = center + glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
    corners[i] = glm::vec3(m * glm::vec4(local, 1));
  }
  // All corners are tested before any goes into g, so a rejected box leaves nothing half added.
  for (auto& p : corners)
    if (!finite(p)) {
      world.log().error("{0} de \"{1}\": la transformación del objeto no es válida; se ignora", kind, who);
      return;
    }
  const glm::vec3 middle = glm::vec3(m * glm::vec4(center, 1));
  // Footprint in world units as (min x, min z, max x, max z), which refresh() turns into tiles.
  mk.area = glm::vec4(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
  for (auto& p : corners)
    mk.area = glm::vec4(std::min(mk.area.x, p.x), std::min(mk.area.y, p.z), std::max(mk.area.z, p.x), std::max(mk.area.w, p.z));
  const float walkableCos = std::cos(glm::radians(s.agentMaxSlope));

  // Number of this box's first vertex; its triangles add it to their corner numbers.
  const int base = static_cast<int>(g.verts.size() / 3);
  for (auto& p : corners) {
    g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    g.bmin = glm::min(g.bmin, p);
    g.bmax = glm::max(g.bmax, p);
    // Only ground widens the grid, so an obstacle far outside it adds no tiles. The heights above
    // come from both kinds.
    if (walkable) {
      g.walkMin = glm::min(g.walkMin, glm::vec2(p.x, p.z));
      g.walkMax = glm::max(g.walkMax, glm::vec2(p.x, p.z));
    }
  }
  // Faces as corner quads; each triangle is wound so its normal points out
  // of the box (up for a plane), which is what Recast reads slopes from.
  static const int faces[6][4] = {{2, 3, 7, 6}, {0, 1, 5, 4}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  // Face 0 is the top, the only one a flat box has.
  const int nfaces = flat ? 1 : 6;
  for (int f = 0; f < nfaces; ++f) {
    const int* q = faces[f];
    const int tri[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
    for (auto& t : tri) {
      glm::vec3 a = corners[t[0]], b = corners[t[1]], d = corners[t[2]];
      glm::vec3 n = glm::cross(b - a, d - a);
      const float len = glm::length(n);
      // A triangle without area has no normal to divide out; an object scaled to 0 on one axis
      // gives such faces.
      if (len <= 1e-12f) continue;
      n /= len;
      const glm::vec3 outward = flat ? glm::vec3(0, 1, 0) : (a + b + d) / 3.f - middle;
      int i0 = t[0], i1 = t[1], i2 = t[2];
      // The quads in the table do not all turn the same way, and a mirrored object flips them, so
      // each triangle is checked by itself.
      if (glm::dot(n, outward) < 0) {
        std::swap(i1, i2);
        n = -n;
      }
      g.tris.insert(g.tris.end(), {base + i0, base + i1, base + i2});
      // With a slope limit of 45 degrees, n.y must be above about 0.707. Obstacle faces are never
      // floor but still fill the heightfield.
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
    // No volume for a box tilted more than about 8 degrees, or one no taller than two climbs: with
    // a climb of 0.4 that is 0.8.
    if (std::abs(up.y) < 0.99f || highY - lowY <= 2 * s.agentMaxClimb) return;
    v.hmin = lowY - s.agentMaxClimb;
    // Ends one climb below the top so that the top stays floor: a box from 0 to 3 with a climb of
    // 0.4 clears -0.4 to 2.6.
    v.hmax = highY - s.agentMaxClimb;
  } else {
    v.hmin = lowY - s.agentMaxClimb;
    // Reaches the top itself, so the roof of an obstacle is cleared too.
    v.hmax = highY;
  }
  std::vector<glm::vec2> pts;
  // Uses all 8 corners, since a tilted box covers more ground than its base does.
  for (auto& p : corners) pts.emplace_back(p.x, p.z);
  for (glm::vec2 p : hullXZ(std::move(pts))) v.verts.insert(v.verts.end(), {p.x, lowY, p.y});
  // Nine floats are three points, the fewest that enclose an area.
  if (v.verts.size() >= 9) g.solids.push_back(std::move(v));
}

void NavigationService::collect(Geometry& g) {
  // Takes in every marker even for a partial rebuild, because a touched tile is built again from
  // all the boxes that reach it. The box and signature stored here are the ones this build used.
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
    // The loop runs over tile slots, and an empty slot has no header.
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
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  pendingAreas_.clear();
  std::vector<Marker*> moved;
  for (Marker& m : markers_) {
    if (!markerChanged(m)) continue;
    if (m.walkable) full = true;  // the ground itself changed: lay the tiles out again
    // The old footprint has to be saved now: collect() overwrites it. The new one is added
    // afterwards, so the tiles an obstacle left and the ones it entered are both rebuilt.
    if (m.built && !emptyArea(m.area)) areas.push_back(m.area);
    // These pointers into markers_ are used again after collect(), so the list must not grow or
    // shrink in between.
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
  // A tile is built from geometry up to one border beyond its edge, so a box near an edge changes
  // the neighbour too. Cells of 0.25 and a border of 5 make 1.25 units.
  const float reach = grid.cfg.borderSize * grid.cfg.cs;
  // One mark per tile, so a tile under several areas is rebuilt once.
  std::vector<char> touched(static_cast<std::size_t>(grid.tw * grid.th), 0);
  for (const glm::vec4& a : areas) {
    // Tiles of 16 units, a reach of 1.25 and a box from 30 to 33 past the grid's origin give 28.75
    // to 34.25, tiles 1 and 2. A box wholly outside leaves an empty range after the clamping.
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
      // Detour refuses a tile where one already stands, so the old one goes first. If nothing is
      // built in its place, the spot stays empty.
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
      // A rebuilt tile may now offer ground, so placement is tried again.
      a->placementTried_ = false;
      continue;
    }
    // Polygons in untouched tiles keep their references, so those targets still hold. Removing a
    // tile makes the references into it invalid.
    if (!a->hasPath_ || query_->isValidPolyRef(a->targetRef_, &allAreas())) continue;
    std::uint32_t ref = 0;
    glm::vec3 snapped;
    // Searches from the point asked for, not from the old snapped one, so repeated rebuilds do not
    // carry the goal away step by step.
    if (!nearestPoly(a->destination_, kDestinationExtents, ref, snapped)) {
      a->hasPath_ = a->arrived_ = false;
      if (!a->appliedStopped_) crowd_->resetMoveTarget(a->crowdIndex_);
      continue;
    }
    a->target_ = snapped;
    a->targetRef_ = ref;
    // Agents that are stopped or have arrived just keep the new target; the crowd gets no request
    // for them.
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
    // These indices belong to the crowd that is dropped below, so they are cleared before agents
    // are placed in the new one.
    a->crowdIndex_ = -1;
    a->placementTried_ = false;
  }
  crowd_.reset();
  crowdCapacity_ = 0;
  if (!mesh_) {
    for (NavMeshAgent* a : agents_) {
      a->velocity_ = glm::vec3(0);
      // With no mesh there is nowhere to place anyone, so the attempt counts as made.
      a->placementTried_ = true;
    }
    return;
  }
  float maxRadius = settings_.agentRadius;
  // A Detour crowd is set up with the largest radius it will hold, so it has to be known before
  // the crowd is created.
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
  const int n = static_cast<int>(agents_.size());
  // Leaves spare places for agents that come later: 40 agents give 58, and 3 give the minimum of
  // 16.
  createCrowd(std::max(16, n + n / 4 + 8), maxRadius);
  for (NavMeshAgent* a : agents_) {
    // The crowd is new, so each agent enters from where its object stands; one that cannot be
    // placed skips the path step.
    if (!place(*a, a->transform().position())) continue;
    if (a->hasPath_) {
      glm::vec3 snapped;
      std::uint32_t ref = 0;
      if (nearestPoly(a->destination_, kDestinationExtents, ref, snapped)) {
        a->target_ = snapped;
        a->targetRef_ = ref;
        // Unlike refresh(), an agent that had arrived sets out again here, as the ground under its
        // goal may differ.
        a->arrived_ = false;
        if (!a->appliedStopped_) requestTarget(*a);
      } else {
        a->hasPath_ = false;
      }
    }
  }
}

void NavigationService::build() {
  // A full rebuild that comes through refresh() raises this twice, so it does not count rebuilds.
  ++meshEpoch_;
  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  // Dropped before anything can fail, so each early finish() leaves no mesh at all and not an
  // outdated one.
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
  // Written as !(x > 0) so that NaN is refused along with 0 and negative values.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 16 || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentMaxClimb < 0) {
    world().log().error("Ajustes de la malla de navegación no válidos (celda {0} x {1}, baldosa {2}); no se construye",
                        s.cellSize, s.cellHeight, s.tileSize);
    return finish();
  }
  auto grid = std::make_unique<Grid>();
  const float margin = s.cellSize;
  // One cell of margin around the ground, one climb below the lowest corner and an agent's height
  // of headroom above the highest.
  grid->bmin = glm::vec3(g.walkMin.x - margin, g.bmin.y - s.agentMaxClimb, g.walkMin.y - margin);
  grid->bmax = glm::vec3(g.walkMax.x + margin, g.bmax.y + s.agentHeight, g.walkMax.y + margin);
  int gw = 0, gh = 0;
  rcCalcGridSize(v3(grid->bmin), v3(grid->bmax), s.cellSize, &gw, &gh);
  grid->tileWorld = s.tileSize * s.cellSize;
  // Rounds up: 130 cells in tiles of 64 need 3 tiles.
  grid->tw = (gw + s.tileSize - 1) / s.tileSize;
  grid->th = (gh + s.tileSize - 1) / s.tileSize;
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(std::max(1, grid->tw * grid->th)))));
  // A 32-bit Detour reference shares its bits between tile, polygon and a salt of at least 10,
  // which leaves 22 for the first two. Past 14 for tiles, fewer than 8 would remain for polygons.
  if (tileBits > 14) {
    world().log().error("La zona navegable ({0} x {1} m) es demasiado grande para celdas de {2} m; no se construye",
                        grid->bmax.x - grid->bmin.x, grid->bmax.z - grid->bmin.z, s.cellSize);
    return finish();
  }
  // 15 tiles round up to 16, or 4 bits; 22 - 4 is 18, capped at 16, so 65536 polygons per tile. At
  // 14 tile bits it is 256.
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
  // Height and radius round up and climb rounds down, so rounding never lets an agent through a
  // tighter place. With cells 0.3 high, a height of 2 takes 7 and a climb of 0.4 takes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // The most vertices a Detour polygon can have.
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  // Erosion eats a radius inwards from the edge, so the border must be wider than that. A radius
  // of 0.5 with cells of 0.25 gives 2 + 3 = 5, and a tile of 64 becomes 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6 * s.cellSize;
  cfg.detailSampleMaxError = s.cellHeight;

  // Held in locals until everything was set up, so a failure leaves the members empty. buildTile()
  // reads them, so they must be in place before the loop.
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  grid_ = std::move(grid);
  // The result is not used: a tile that fails is logged and left out, and the rest are still
  // built.
  for (int ty = 0; ty < grid_->th; ++ty)
    for (int tx = 0; tx < grid_->tw; ++tx) buildTile(g, tx, ty);
  countMesh();
  // A mesh without tiles counts as no mesh, so the tests on mesh_ elsewhere need no second case.
  if (stats_.tiles == 0) {
    mesh_.reset();
    query_.reset();
    grid_.reset();
  }
  finish();
}

// Runs the Recast steps for one tile and adds the result to mesh_. The spot must be empty
// beforehand. A tile without ground also returns true, with nothing added.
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
  // Widens the tile on each side so that erosion and regions see what lies across the edge and
  // neighbouring tiles meet.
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
  // Captures the pointers by reference, so it frees whatever they hold at the end; those not
  // reached are null, which the free functions accept.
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
  // Runs before the other two filters because it makes spans walkable again, and would undo what
  // they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *hf);
  chf = rcAllocCompactHeightfield();
  if (!chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf)) {
    return fail("compact");
  }
  // Only walkable spans are counted, so 0 means the tile has no floor.
  if (chf->spanCount == 0) return true;
  // Cleared before the erosion, so that agents also keep their radius away from the solid boxes.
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
  // Vertex numbers are 16 bits with 0xffff kept for "none", and the polygon count must fit the
  // bits left for it in a reference.
  if (pmesh->nverts >= 0xffff || pmesh->npolys > grid.maxPolys) {
    return fail("size");
  }
  // Recast leaves the flags at 0, so they are set here from the area.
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
  // These three are in world units, unlike the cell counts in tc.
  cp.walkableHeight = s.agentHeight;
  cp.walkableRadius = s.agentRadius;
  cp.walkableClimb = s.agentMaxClimb;
  cp.tileX = tx;
  cp.tileY = ty;
  cp.tileLayer = 0;
  // Taken from the polygon mesh and not from tc, since Recast has already removed the border from
  // these bounds.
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
  // With this flag the mesh owns the data and frees it along with the tile. When adding fails it
  // never took it over, so it is freed here.
  if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return fail("add tile");
  }
  return true;
}


}  // namespace savia
