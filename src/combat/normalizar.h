#pragma once
// Turning an offset into a direction without dividing by (almost) nothing.
#include <glm/glm.hpp>

namespace savia {

// Offsets this short or shorter carry no usable direction: below it the
// rounding of positions a few hundred units from the origin decides the way.
inline constexpr float kLargoMinimoDireccion = 1e-5f;

// The unit vector along `v`, or zero when `v` is `largoMinimo` long or shorter.
glm::vec3 normalizarOCero(const glm::vec3& v, float largoMinimo = kLargoMinimoDireccion);
glm::vec2 normalizarOCero(const glm::vec2& v, float largoMinimo = kLargoMinimoDireccion);

}  // namespace savia
