#pragma once
// Shared by the parts of the navigation service (navigation_service.cpp,
// navigation_marker_tracking.cpp, navigation_build.cpp, navigation_crowd.cpp);
// nothing outside this folder includes it.
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/navigation/navigation_service.h"

namespace savia {
namespace navdetail {

const glm::vec3 kDestinationExtents{10, 20, 10};

inline const float* v3(const glm::vec3& v) { return &v.x; }
inline glm::vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline dtQueryFilter& allAreas() {
  static dtQueryFilter filter = [] {
    dtQueryFilter f;
    f.setIncludeFlags(0xffff);
    f.setExcludeFlags(0);
    return f;
  }();
  return filter;
}

// Identity of a marker's placement: its own fields and the versions of every
// transform up its parent chain.
inline std::uint64_t chainSignature(const Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    h = (h ^ p->version()) * 1099511628211ull;
  }
  return h;
}

inline bool emptyArea(const glm::vec4& a) { return a.x > a.z || a.y > a.w; }

// The box a marker stands for, in world space (center and full size).
void markerBox(const Component& c, bool walkable, glm::vec3& center, glm::vec3& size);

}  // namespace navdetail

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

}  // namespace savia
