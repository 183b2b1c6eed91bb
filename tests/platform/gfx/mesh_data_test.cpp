#include "platform/gfx/mesh_data.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <tuple>

namespace savia::test {
namespace {

struct ShapeCase {
  MeshKind kind;
  glm::vec3 min, max;   // the size it is documented to have
  std::size_t maxTriangles;
  bool closed;
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << enumNames(c.kind)[static_cast<std::size_t>(c.kind)]; }


class BuiltinMeshTest : public ::testing::TestWithParam<ShapeCase> {};

// Edges by the positions of their ends (seams keep separate corners for
// their texture coordinates, but the surface must still close).
using Edge = std::tuple<long, long, long, long, long, long>;
Edge edgeOf(const glm::vec3& a, const glm::vec3& b) {
  auto q = [](float f) { return static_cast<long>(std::lround(f * 1e4f)); };
  auto ka = std::make_tuple(q(a.x), q(a.y), q(a.z)), kb = std::make_tuple(q(b.x), q(b.y), q(b.z));
  if (kb < ka) std::swap(ka, kb);
  return std::tuple_cat(ka, kb);
}

TEST_P(BuiltinMeshTest, HasItsSizeFewTrianglesAndFacesOutwards) {
  const ShapeCase& c = GetParam();
  const MeshData m = makeBuiltinMesh(c.kind);
  ASSERT_GT(m.triangleCount(), 0u);
  EXPECT_LE(m.triangleCount(), c.maxTriangles) << "software GL draws hundreds of these per frame";
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.boundsMin()[i], c.min[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(m.boundsMax()[i], c.max[i], 1e-4f) << "axis " << i;
  }
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  // Every built-in shape is convex around the origin (the plane faces up):
  // a face seen from outside winds counter-clockwise.
  for (std::size_t t = 0; t < m.triangleCount(); ++t) {
    const glm::vec3 centroid = (m.vertices[m.indices[t * 3]].position + m.vertices[m.indices[t * 3 + 1]].position +
                                m.vertices[m.indices[t * 3 + 2]].position) / 3.f;
    const glm::vec3 n = m.faceNormal(t);
    if (c.kind == MeshKind::Plane) {
      EXPECT_GT(n.y, 0.99f);
    } else {
      EXPECT_GT(glm::dot(n, centroid), 0.f) << "triangle " << t << " faces inwards";
    }
  }
  if (c.closed) {
    std::map<Edge, int> uses;
    for (std::size_t t = 0; t < m.triangleCount(); ++t)
      for (int e = 0; e < 3; ++e)
        ++uses[edgeOf(m.vertices[m.indices[t * 3 + e]].position, m.vertices[m.indices[t * 3 + (e + 1) % 3]].position)];
    for (const auto& [edge, n] : uses) EXPECT_EQ(n, 2) << "a hole or a flap in the surface";
  }
  // Shared corners: the vertex stage shades far fewer corners than three
  // per triangle on the round shapes.
  if (c.kind == MeshKind::Sphere || c.kind == MeshKind::Capsule) {
    EXPECT_LT(m.vertices.size(), m.triangleCount() * 3 / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltinMeshTest,
                         ::testing::Values(ShapeCase{MeshKind::Box, glm::vec3(-0.5f), glm::vec3(0.5f), 12, true},
                                           ShapeCase{MeshKind::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), 250, true},
                                           ShapeCase{MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 300, true},
                                           ShapeCase{MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 100, true},
                                           ShapeCase{MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}, 2, false}));

TEST(MeshDataTest, ModelKindHasNoBuiltinMeshAndDegenerateTrianglesAreDropped) {
  EXPECT_EQ(makeBuiltinMesh(MeshKind::Model).triangleCount(), 0u);
  MeshData m;
  m.addTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});  // a line, not a face
  m.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(m.triangleCount(), 1u);
  m.addTriangle({0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  m.weld();
  EXPECT_EQ(m.vertices.size(), 5u) << "the two triangles share no uv-equal corner but the origin";
}

}  // namespace
}  // namespace savia::test
