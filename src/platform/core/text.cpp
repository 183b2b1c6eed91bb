/*
 * Formats glm vectors with two decimals, quaternions with five and w last, and floating-point
 * scalars through fmt's default form.
 */
#include "platform/core/text.h"

#include <fmt/format.h>

namespace savia {

std::string toText(const glm::vec2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string toText(const glm::vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string toText(const glm::vec4& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w); }
std::string toText(const glm::quat& q) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w); }
// Formatting as float prints 0.1f as 0.1; widened to double it would print 0.10000000149011612.
std::string toText(float v) { return fmt::format("{}", v); }
std::string toText(double v) { return fmt::format("{}", v); }

}  // namespace savia
