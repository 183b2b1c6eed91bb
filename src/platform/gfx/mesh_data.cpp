/*
 * Builds indexed triangle meshes in memory for the built-in shapes and measures their extent and
 * face directions. The box and plane are laid out as quads; the sphere, capsule and cylinder
 * describe a half outline from top to bottom that revolve spins around Y. Triangles and quads are
 * appended with their own vertices, and makeBuiltinMesh welds the duplicates as its last step. The
 * shapes wind counterclockwise seen from outside, so faceNormal points outward.
 */
#include "platform/gfx/mesh_data.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace savia {

glm::vec3 MeshData::boundsMin() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

glm::vec3 MeshData::boundsMax() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

// Measured from the local origin, not the centre of the bounds: the plane gives about 7.07, from
// its corner at (5, 0, 5).
float MeshData::radius() const {
  float r = 0;
  for (const MeshVertex& v : vertices) r = std::max(r, glm::length(v.position));
  return r;
}

void MeshData::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 ua, glm::vec2 ub,
                           glm::vec2 uc) {
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return;  // pole slivers add nothing but vertex work
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({a, ua});
  vertices.push_back({b, ub});
  vertices.push_back({c, uc});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({a, {0, 0}});
  vertices.push_back({b, {1, 0}});
  vertices.push_back({c, {1, 1}});
  vertices.push_back({d, {0, 1}});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::weld() {
  // Corners a rounding error apart are the same corner (cos/sin of the
  // same angle computed twice).
  auto key = [](const MeshVertex& v) {
    // Snaps to steps of 0.00001, so 0.49999997 and 0.5 both become 50000.
    auto q = [](float f) { return static_cast<long>(std::lround(f * 1e5f)); };
    // uv is part of the key, so corners at the same place with different texture coordinates stay
    // separate.
    return std::make_tuple(q(v.position.x), q(v.position.y), q(v.position.z), q(v.uv.x), q(v.uv.y));
  };
  std::map<decltype(key(MeshVertex{})), std::uint32_t> seen;
  std::vector<MeshVertex> merged;
  std::vector<std::uint32_t> remap(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    auto [it, fresh] = seen.emplace(key(vertices[i]), static_cast<std::uint32_t>(merged.size()));
    if (fresh) merged.push_back(vertices[i]);
    remap[i] = it->second;
  }
  // Triangle count and order stay as they were; the indices must be below the old vertex count.
  for (std::uint32_t& i : indices) i = remap[i];
  vertices = std::move(merged);
}

glm::vec3 MeshData::faceNormal(std::size_t t) const {
  // t counts triangles, so t * 3 + 2 must be inside indices. A triangle without area has no
  // direction to normalize; addTriangle and addQuad drop such input.
  const glm::vec3& a = vertices[indices[t * 3]].position;
  const glm::vec3& b = vertices[indices[t * 3 + 1]].position;
  const glm::vec3& c = vertices[indices[t * 3 + 2]].position;
  return glm::normalize(glm::cross(b - a, c - a));
}

namespace {

// Turns a profile (radius, height) running from the top down around the Y
// axis; each band becomes flat quads (triangles where the radius is 0).
MeshData revolve(const std::vector<glm::vec2>& profile, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  auto at = [&](const glm::vec2& p, int j) {
    // The modulo gives the last column the exact angle of the first, closing the seam; its u is 1
    // instead of 0, so weld keeps the two columns apart.
    const float phi = glm::two_pi<float>() * static_cast<float>(j % segments) / static_cast<float>(segments);
    return glm::vec3(p.x * std::cos(phi), p.y, p.x * std::sin(phi));
  };
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    // v follows the index in the profile, not the height: four points give 1, 2/3, 1/3 and 0.
    const float v0 = 1 - static_cast<float>(k) / static_cast<float>(profile.size() - 1);
    const float v1 = 1 - static_cast<float>(k + 1) / static_cast<float>(profile.size() - 1);
    for (int j = 0; j < segments; ++j) {
      const float u0 = static_cast<float>(j) / static_cast<float>(segments);
      const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
      const glm::vec3 p00 = at(profile[k], j), p01 = at(profile[k], j + 1);
      const glm::vec3 p10 = at(profile[k + 1], j), p11 = at(profile[k + 1], j + 1);
      // At a top pole p00 and p01 coincide, and at a bottom pole p10 and p11 do, so one triangle
      // covers the quad.
      if (profile[k].x <= 0) {
        m.addTriangle(p00, p11, p10, {u0, v0}, {u1, v1}, {u0, v1});
      } else if (profile[k + 1].x <= 0) {
        m.addTriangle(p00, p01, p10, {u0, v0}, {u1, v0}, {u0, v1});
      } else {
        m.addTriangle(p00, p01, p11, {u0, v0}, {u1, v0}, {u1, v1});
        m.addTriangle(p00, p11, p10, {u0, v0}, {u1, v1}, {u0, v1});
      }
    }
  }
  return m;
}

// A quarter circle centred at height `centre`: on top from the pole down to
// the equator (both included); below from the equator down to the last ring
// before the pole (the caller closes it).
void addCap(std::vector<glm::vec2>& profile, float radius, float centre, int rings, bool top) {
  for (int i = 0; i <= rings; ++i) {
    if (!top && i == rings) break;
    const float t = static_cast<float>(top ? i : rings - i) / static_cast<float>(rings);  // 0 pole .. 1 equator
    const float a = t * glm::half_pi<float>();
    const float y = radius * std::cos(a);
    profile.push_back({radius * std::sin(a), top ? centre + y : centre - y});
  }
}

}  // namespace

MeshData makeBox() {
  MeshData m;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // t is the face's up direction and s = t x n its sideways one, so s x t gives n back and the
    // quad faces outward. For +X, t is (0, 1, 0) and s is (0, 0, -1).
    const glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, -n.y) : glm::vec3(0, 1, 0);
    const glm::vec3 s = glm::cross(t, n);
    const glm::vec3 c = n * 0.5f;
    m.addQuad(c + (-s - t) * 0.5f, c + (s - t) * 0.5f, c + (s + t) * 0.5f, c + (-s + t) * 0.5f);
  }
  return m;
}

MeshData makeSphere(int segments, int rings) {
  rings = std::max(2, rings);
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta)});
  }
  // The sine of a rounded pi is not quite 0; this puts both ends exactly on the axis, where
  // revolve takes its pole branches.
  profile.front().x = 0;
  profile.back().x = 0;
  return revolve(profile, segments);
}

MeshData makeCapsule(int segments, int capRings) {
  capRings = std::max(1, capRings);
  std::vector<glm::vec2> profile;
  // The band between the two equators, at 0.5 and -0.5, becomes the straight side. With capRings =
  // 2 the heights are 1, 0.854, 0.5, -0.5, -0.854 and -1.
  addCap(profile, 0.5f, 0.5f, capRings, true);
  addCap(profile, 0.5f, -0.5f, capRings, false);
  profile.push_back({0, -1});
  return revolve(profile, segments);
}

MeshData makeCylinder(int segments) {
  return revolve({{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, segments);
}

MeshData makePlane() {
  MeshData m;
  m.addQuad({-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
  return m;
}

MeshData makeBuiltinMesh(MeshKind kind) {
  MeshData m;
  switch (kind) {
    case MeshKind::Box: m = makeBox(); break;
    case MeshKind::Sphere: m = makeSphere(); break;
    case MeshKind::Capsule: m = makeCapsule(); break;
    case MeshKind::Cylinder: m = makeCylinder(); break;
    case MeshKind::Plane: m = makePlane(); break;
    case MeshKind::Model: break;
  }
  // Model arrives here with no vertices, and weld leaves it empty.
  m.weld();
  return m;
}

}  // namespace savia
