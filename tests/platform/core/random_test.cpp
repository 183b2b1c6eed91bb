/*
 * Checks the seeded generator in two ways: equal seeds must replay equal sequences, and 20000
 * rounds of mixed draws must stay inside the bounds of each kind of draw. The second test uses a
 * fixed seed, so its checks on coverage and extremes do not vary from run to run.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <set>
#include <vector>

#include "platform/core/random.h"

namespace savia::test {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
  Random a(42), b(42), c(43);
  std::vector<std::uint32_t> da, db, dc;
  for (int i = 0; i < 100; ++i) {
    da.push_back(a.nextU32());
    db.push_back(b.nextU32());
    dc.push_back(c.nextU32());
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
  a.reseed(42);
  EXPECT_EQ(a.nextU32(), da[0]);
}

TEST(RandomTest, RangesFollowTheDrawRules) {
  Random r(7);
  std::set<int> seen;
  // The two start crossed over, at the far ends of the value range, so the first draw already
  // replaces both through min and max.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const int n = r.range(0, 4);  // upper bound excluded
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 4);
    seen.insert(n);
    const int neg = r.range(-3, -1);
    ASSERT_TRUE(neg == -3 || neg == -2);
    const float f = r.range(2.f, 3.f);  // both ends included
    ASSERT_GE(f, 2.f);
    ASSERT_LE(f, 3.f);
    const float v = r.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    // Lengths are computed in float, so a point on the rim can measure slightly over 1; the
    // margins absorb that rounding.
    ASSERT_LE(glm::length(r.insideUnitSphere()), 1.f + 1e-6f);
    ASSERT_LE(glm::length(r.insideUnitCircle()), 1.f + 1e-6f);
    ASSERT_NEAR(glm::length(r.onUnitSphere()), 1.f, 1e-5f);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3})) << "every value of the range comes up";
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its lower end";
  EXPECT_EQ(r.range(5, 2), 5);
  EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

}  // namespace
}  // namespace savia::test
