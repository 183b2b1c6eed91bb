/*
 * Checks that normalizarOCero gives a unit vector for lengths above a threshold and a zero vector
 * otherwise, in three and two dimensions.
 */
#include <gtest/gtest.h>

#include "combat/normalizar.h"

namespace savia::test {
namespace {

TEST(NormalizarOCeroTest, UnitAlongTheOffsetOrZeroAtAndBelowTheThreshold) {
  struct Caso {
    const char* nombre;
    glm::vec3 v;
    float umbral;
    glm::vec3 esperado;
  };
  // The offset (3, 0, 4) has length 5, hence 0.6 and 0.8. The limit itself counts as too short:
  // 1e-5 gives zero, 2e-5 gives a unit vector.
  const Caso casos[] = {
      {"plain offset", {3, 0, 4}, kLargoMinimoDireccion, {0.6f, 0, 0.8f}},
      {"zero", {0, 0, 0}, kLargoMinimoDireccion, {0, 0, 0}},
      {"exactly the threshold is zero", {1e-5f, 0, 0}, kLargoMinimoDireccion, {0, 0, 0}},
      {"just above the threshold is unit", {2e-5f, 0, 0}, kLargoMinimoDireccion, {1, 0, 0}},
      {"a finer threshold keeps a tiny heading", {0, 0, 5e-6f}, 1e-6f, {0, 0, 1}},
      {"NaN gives zero, not NaN", {NAN, 0, 0}, kLargoMinimoDireccion, {0, 0, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const glm::vec3 r = normalizarOCero(c.v, c.umbral);
    // A NaN component would fail these checks too, since no comparison with NaN holds.
    EXPECT_NEAR(r.x, c.esperado.x, 1e-6f);
    EXPECT_NEAR(r.y, c.esperado.y, 1e-6f);
    EXPECT_NEAR(r.z, c.esperado.z, 1e-6f);
  }
}

TEST(NormalizarOCeroTest, TwoDimensionalStickValues) {
  EXPECT_EQ(normalizarOCero(glm::vec2(0, 0)), glm::vec2(0));
  const glm::vec2 r = normalizarOCero(glm::vec2(0.3f, -0.4f));
  EXPECT_NEAR(r.x, 0.6f, 1e-6f);
  EXPECT_NEAR(r.y, -0.8f, 1e-6f);
}

}  // namespace
}  // namespace savia::test
