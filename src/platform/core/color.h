/*
 * An RGBA colour in floats, opaque white unless set; vec() hands it to glm in r, g, b, a order,
 * and equality is exact per channel.
 */
#pragma once
#include <glm/glm.hpp>

namespace savia {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  glm::vec4 vec() const { return {r, g, b, a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace savia
