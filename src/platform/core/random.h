#pragma once
#include <glm/glm.hpp>

#include <cstdint>

namespace savia {

// The engine's seedable generator (xoshiro128**). Draw rules: an integer range
// excludes its upper bound, a float range includes both ends, `value()` is in
// [0, 1], points are uniform inside the unit sphere and the unit disc.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint32_t nextU32();
  int range(int minInclusive, int maxExclusive);  // returns min when max <= min
  float range(float minInclusive, float maxInclusive);
  float value();  // [0, 1]
  glm::vec3 insideUnitSphere();
  glm::vec2 insideUnitCircle();
  glm::vec3 onUnitSphere();

 private:
  std::uint32_t s_[4];
};

}  // namespace savia
