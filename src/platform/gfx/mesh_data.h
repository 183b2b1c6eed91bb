#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/renderer.h"

namespace savia {

struct MeshVertex {
  glm::vec3 position{0};
  glm::vec2 uv{0};
};

// Indexed triangles on the CPU, ready to upload. The renderer shades every
// triangle flat (the game's low-poly look) from the triangle itself, so
// corners are shared between faces: software GL runs its vertex stage on a
// single thread and shades each shared corner once.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  std::size_t triangleCount() const { return indices.size() / 3; }
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
  // Farthest vertex from the local origin (for culling).
  float radius() const;

  // Outward faces wind counter-clockwise (right-hand rule). Degenerate
  // triangles are dropped.
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 ua = {0, 0},
                   glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1});
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  // Merges corners with the same position and uv.
  void weld();
  // The unit normal of triangle `t` (by its winding).
  glm::vec3 faceNormal(std::size_t t) const;
};

// The built-in shapes, sized like the physics shapes they usually stand for:
// a 1 m cube, a sphere of radius 0.5, a capsule and a cylinder 2 m tall with
// radius 0.5 (all centred on the origin), and a 10 × 10 m ground plane
// facing +Y. Triangle counts stay in the low hundreds: software GL runs its
// vertex stage on a single thread.
MeshData makeBox();
MeshData makeSphere(int segments = 12, int rings = 8);
MeshData makeCapsule(int segments = 12, int capRings = 3);
MeshData makeCylinder(int segments = 12);
MeshData makePlane();
// Null for MeshKind::Model.
MeshData makeBuiltinMesh(MeshKind kind);

}  // namespace savia
