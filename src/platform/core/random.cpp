/*
 * Expands a 64-bit seed into four 32-bit state words and derives the integers, floats and points
 * from them. nextU32() is the step that advances the state, and the other draws go through it. The
 * sphere and circle methods redraw until a point fits, so they use a varying number of draws.
 */
#include "platform/core/random.h"

namespace savia {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must stay within 1 to 31, because a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // Each 64-bit output fills two words. splitmix maps different counters to different outputs, so
  // both cannot be 0 and the state is never all zero, which would make nextU32() return 0 forever.
  for (int i = 0; i < 4; i += 2) {
    std::uint64_t v = splitmix(x);
    s_[i] = static_cast<std::uint32_t>(v);
    s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
}

std::uint32_t Random::nextU32() {
  const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range uses no draw, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening before the subtraction keeps a span such as INT_MIN to INT_MAX from overflowing int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift: unbiased enough for spans far below 2^32.
  const std::uint64_t pick = (static_cast<std::uint64_t>(nextU32()) * span) >> 32;
  // With range(0, 10), a draw of 2^31 gives (2^31 * 10) >> 32 = 5.
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick));
}

// Dividing by 2^32 - 1 lets the largest draw give exactly 1.
float Random::value() { return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0); }

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

glm::vec2 Random::insideUnitCircle() {
  for (;;) {
    glm::vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float len2 = glm::dot(p, p);
    // Points within 0.001 of the centre are redrawn, since dividing by a length near 0 gives no
    // reliable direction.
    if (len2 > 1e-6f) return p / std::sqrt(len2);
  }
}

}  // namespace savia
