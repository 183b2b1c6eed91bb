#pragma once
// Exact ray tests for the convex shapes (box, sphere, capsule), read from a
// collider's query record. Bullet's own convex ray test works by iteration
// and loses a surface when the ray starts within a few thousandths of it, so
// a projectile whose frame step ended just short of a wall would fly on
// through it; these tests have no such blind zone.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/detail/scene.h"

namespace savia::physics_detail {

// How deep inside a shape a ray may start and still report the surface it
// starts on (at distance 0): float noise in a point that was worked out to
// lie on the surface. A ray starting deeper does not report the shape.
constexpr float kSurfaceSkin = 1e-4f;

constexpr bool isConvex(ColliderShape k) {
  return k == ColliderShape::Box || k == ColliderShape::Sphere || k == ColliderShape::Capsule;
}

struct ConvexRayHit {
  float distance = 0;
  glm::vec3 normal{0};  // unit, world space
};

namespace convex_ray {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The stretch of an infinite line (origin o, unit direction d, local axes)
// inside a convex part; `normal` is the outward normal where it enters.
struct Span {
  float enter = kInf;
  float exit = -kInf;
  glm::vec3 normal{0};
  bool empty() const { return !(enter <= exit); }
};

inline Span ball(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float radius) {
  // From the line's point nearest the centre, which keeps its precision when
  // the origin is far away and the ball small.
  const glm::vec3 oc = o - c;
  const float b = glm::dot(oc, d);
  const glm::vec3 nearest = oc - b * d;
  const float disc = radius * radius - glm::dot(nearest, nearest);
  if (disc < 0) return {};
  const float root = std::sqrt(disc);
  Span s{-b - root, -b + root, {}};
  s.normal = radius > 0 ? (oc + s.enter * d) / radius : -d;
  return s;
}

// Narrows `s` to where the line lies within -half..half along `axis`; false
// when it never does.
inline bool clipToSlab(Span& s, const glm::vec3& o, const glm::vec3& d, int axis, float half) {
  if (d[axis] == 0) return std::abs(o[axis]) <= half;
  float t0 = (-half - o[axis]) / d[axis], t1 = (half - o[axis]) / d[axis];
  if (t0 > t1) std::swap(t0, t1);
  if (t0 > s.enter) {
    s.enter = t0;
    s.normal = glm::vec3(0);
    s.normal[axis] = d[axis] > 0 ? -1.f : 1.f;
  }
  s.exit = std::min(s.exit, t1);
  return true;
}

inline Span box(const glm::vec3& o, const glm::vec3& d, const glm::vec3& half) {
  Span s{-kInf, kInf, {}};
  for (int i = 0; i < 3; ++i)
    if (!clipToSlab(s, o, d, i, half[i])) return {};
  return s;
}

// A cylinder of `radius` around `axis` (0, 1 or 2), from -half to +half.
inline Span cylinder(const glm::vec3& o, const glm::vec3& d, int axis, float half, float radius) {
  glm::vec3 op = o, dp = d;
  op[axis] = 0;
  dp[axis] = 0;
  const float a = glm::dot(dp, dp);
  Span s{-kInf, kInf, {}};
  if (a < 1e-12f) {
    if (glm::dot(op, op) > radius * radius) return {};
  } else {
    const float mid = -glm::dot(op, dp) / a;  // where the line comes nearest the axis
    const glm::vec3 nearest = op + mid * dp;
    const float disc = radius * radius - glm::dot(nearest, nearest);
    if (disc < 0) return {};
    const float root = std::sqrt(disc / a);
    s.enter = mid - root;
    s.exit = mid + root;
    s.normal = radius > 0 ? (op + s.enter * dp) / radius : -d;
  }
  // The flat ends lie inside the end balls, so an entry through them is never
  // the capsule's; the slab only bounds the span.
  if (!clipToSlab(s, o, d, axis, half)) return {};
  return s;
}

// The union of overlapping convex parts is one span: the earliest entry, the
// latest exit.
inline void merge(Span& into, const Span& part) {
  if (part.empty()) return;
  if (part.enter < into.enter) {
    into.enter = part.enter;
    into.normal = part.normal;
  }
  into.exit = std::max(into.exit, part.exit);
}

inline Span capsule(const glm::vec3& o, const glm::vec3& d, int axis, float half, float radius) {
  glm::vec3 end(0);
  end[axis] = half;
  Span s = ball(o, d, end, radius);
  merge(s, ball(o, d, -end, radius));
  merge(s, cylinder(o, d, axis, half, radius));
  return s;
}

}  // namespace convex_ray

// Where a ray (unit `dir`, up to `reach`) first meets the convex shape of `r`.
// A ray starting outside reports the entry point, however close; one starting
// inside reports nothing, unless it starts within kSurfaceSkin of the surface
// it came in through (then distance 0).
inline bool convexRayHit(const QueryRecord& r, const glm::vec3& origin, const glm::vec3& dir, float reach,
                         ConvexRayHit& hit) {
  using namespace convex_ray;
  const glm::quat inv = glm::conjugate(r.rotation);
  const glm::vec3 o = inv * (origin - r.position);
  const glm::vec3 d = inv * dir;
  Span s;
  switch (r.kind) {
    case ColliderShape::Box: s = box(o, d, r.extent); break;
    case ColliderShape::Sphere: s = ball(o, d, glm::vec3(0), r.extent.x); break;
    case ColliderShape::Capsule: s = capsule(o, d, r.axis, r.extent.y, r.extent.x); break;
    default: return false;
  }
  if (s.empty() || s.exit < 0 || s.enter > reach) return false;
  if (s.enter < 0 && -s.enter * std::abs(glm::dot(d, s.normal)) > kSurfaceSkin) return false;
  hit.distance = std::max(s.enter, 0.f);
  const float nl = glm::length(s.normal);
  hit.normal = nl > 0 ? r.rotation * (s.normal / nl) : -dir;
  return true;
}

}  // namespace savia::physics_detail
