/*
 * Turns a collider's description into the scaled shape, world bounds and content hash the scene
 * works with, and tests a sphere against mesh and terrain triangles. Scale is taken in first by
 * scaleShape; shapeBounds then adds position and rotation to that result, going back to the
 * description for mesh vertices and terrain heights. The two arguments must therefore describe the
 * same shape. The overlap test works on the built Bullet shape and takes the pose from the query
 * record.
 */
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/scene.h"

namespace savia::physics_detail {
namespace {

// Keeps a flat box solid: size (2, 0, 2) at scale 1 becomes half-extents (1, 0.001, 1).
constexpr float kMinHalfExtent = 1e-3f;

float maxComponent(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

glm::vec3 axisVector(int axis) {
  glm::vec3 a(0);
  a[std::clamp(axis, 0, 2)] = 1;
  return a;
}

// Extents of a box of half-size `h` turned by `r`.
glm::vec3 rotatedExtents(const glm::quat& r, const glm::vec3& h) {
  const glm::mat3 m = glm::mat3_cast(r);
  glm::vec3 e(0);
  // A column is where one local axis points, so summing absolute parts gives the reach along the
  // world axes: half-size (1, 2, 3) turned 90 degrees about z gives (2, 1, 3).
  for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * h[col];
  return e;
}

// Lowest and highest sample of a terrain, before the height scale.
void heightRange(const ShapeDesc& d, float& lo, float& hi) {
  // No samples give the range 0 to 0, matching the flat patch rebuildShape makes for a terrain
  // without heights.
  lo = hi = 0;
  if (!d.heights || d.heights->empty()) return;
  lo = hi = (*d.heights)[0];
  for (float h : *d.heights) {
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
}

// Closest point of triangle abc to p (real-time collision detection, the
// Voronoi-region walk).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // The ratio is how far along ab the nearest point lies: with a at the origin, b = (4, 0, 0) and
  // p = (1, -1, 0), d1 = 4 and d3 = -12 give 4 / 16, so (1, 0, 0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = va + vb + vc;
  if (denom == 0) return a;  // degenerate triangle
  const float v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

struct SphereTriangleTest : btTriangleCallback {
  glm::vec3 center;
  float radius2;
  bool hit = false;
  SphereTriangleTest(const glm::vec3& c, float r) : center(c), radius2(r * r) {}
  void processTriangle(btVector3* t, int, int) override {
    // The callback has no way to end Bullet's walk, so after a hit the remaining triangles are
    // just passed over.
    if (hit) return;
    const glm::vec3 q = closestOnTriangle(center, gl(t[0]), gl(t[1]), gl(t[2]));
    const glm::vec3 d = q - center;
    hit = glm::dot(d, d) <= radius2;
  }
};

}  // namespace

ScaledShape scaleShape(const ShapeDesc& d, const glm::vec3& s) {
  ScaledShape o;
  o.kind = d.kind;
  switch (d.kind) {
    case ColliderShape::Box:
      o.halfExtents = glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(kMinHalfExtent));
      o.offset = d.center * s;
      break;
    case ColliderShape::Sphere:
      o.radius = std::abs(d.radius) * maxComponent(s);
      o.offset = d.center * s;
      break;
    case ColliderShape::Capsule: {
      o.axis = std::clamp(d.axis, 0, 2);
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != o.axis) across = std::max(across, s[i]);
      o.radius = std::abs(d.radius) * across;
      // The height includes both caps. Radius 0.5, height 2 and scale (1, 2, 3) along y give
      // radius 1.5 and half-segment 2 - 1.5 = 0.5; a capsule too short for its caps becomes a
      // ball.
      o.halfSegment = std::max(0.f, std::abs(d.height) * s[o.axis] * 0.5f - o.radius);
      o.offset = d.center * s;
      break;
    }
    case ColliderShape::Mesh:
      o.scale = s;
      // Address and counts do not reveal values edited in place; hashContent is what catches
      // those.
      o.data = d.vertices ? static_cast<const void*>(d.vertices->data()) : nullptr;
      o.count = d.vertices ? d.vertices->size() : 0;
      o.count2 = d.triangles ? d.triangles->size() : 0;
      break;
    case ColliderShape::Terrain: {
      o.scale = s;
      o.terrainSize = d.size;
      o.samplesX = d.samplesX;
      o.samplesZ = d.samplesZ;
      o.data = d.heights ? static_cast<const void*>(d.heights->data()) : nullptr;
      o.count = d.heights ? d.heights->size() : 0;
      float lo, hi;
      heightRange(d, lo, hi);
      // Bullet centres a height field on its box: the shape origin sits in
      // the middle of the covered area, halfway between the extreme heights.
      o.offset = glm::vec3(d.size.x * 0.5f * s.x, (lo + hi) * 0.5f * d.size.y * s.y, d.size.z * 0.5f * s.z);
      break;
    }
  }
  return o;
}

std::uint64_t hashContent(const ShapeDesc& d) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  };
  if (d.vertices && !d.vertices->empty()) mix(d.vertices->data(), d.vertices->size() * sizeof(glm::vec3));
  if (d.triangles && !d.triangles->empty()) mix(d.triangles->data(), d.triangles->size() * sizeof(int));
  if (d.heights && !d.heights->empty()) mix(d.heights->data(), d.heights->size() * sizeof(float));
  return h;
}

Bounds shapeBounds(const ShapeDesc& d, const ScaledShape& s, const glm::vec3& origin, const glm::quat& rotation) {
  switch (s.kind) {
    case ColliderShape::Box:
      return {origin, rotatedExtents(rotation, s.halfExtents)};
    case ColliderShape::Sphere:
      return {origin, glm::vec3(s.radius)};
    case ColliderShape::Capsule: {
      // The box around the two cap centres, grown by the radius: upright with half-segment 1 and
      // radius 0.5 it reaches (0.5, 1.5, 0.5).
      const glm::vec3 half = rotation * (axisVector(s.axis) * s.halfSegment);
      return {origin, glm::abs(half) + glm::vec3(s.radius)};
    }
    case ColliderShape::Mesh: {
      if (!d.vertices || d.vertices->empty()) return {origin, glm::vec3(0)};
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const glm::vec3& v : *d.vertices) {
        // Turning the vertices one by one gives a tighter box than turning a local box would.
        const glm::vec3 p = origin + rotation * (v * s.scale);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    case ColliderShape::Terrain: {
      float lo, hi;
      heightRange(d, lo, hi);
      // Symmetric about the origin because scaleShape's offset puts that origin halfway between
      // the extreme heights.
      const glm::vec3 half(d.size.x * 0.5f * s.scale.x, (hi - lo) * 0.5f * d.size.y * s.scale.y,
                           d.size.z * 0.5f * s.scale.z);
      return {origin, rotatedExtents(rotation, glm::abs(half))};
    }
  }
  return {origin, glm::vec3(0)};
}

bool Scene::concaveOverlaps(const QueryRecord& r, std::size_t slot, const glm::vec3& c, float radius) const {
  const ColliderEntry& e = *colliders[slot];
  if (!e.shape) return false;
  // The sphere moves into the shape's space instead of the triangles into the world. Scale is
  // already in the shape, so distances and the radius stay as they are.
  const glm::vec3 local = glm::conjugate(r.rotation) * (c - r.position);
  SphereTriangleTest test(local, radius);
  // The cast holds for mesh and terrain shapes alone, so the caller must pass the slot of one of
  // those.
  static_cast<btConcaveShape*>(e.shape.get())->processAllTriangles(&test, bt(local - glm::vec3(radius)), bt(local + glm::vec3(radius)));
  return test.hit;
}

}  // namespace savia::physics_detail
