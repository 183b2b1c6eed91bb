#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <type_traits>

namespace savia {

// The engine's default text forms: vectors as "(x.xx, y.yy, z.zz)", floats in
// their shortest round-trip form, everything else through fmt.
std::string toText(const glm::vec2& v);
std::string toText(const glm::vec3& v);
std::string toText(const glm::vec4& v);
std::string toText(const glm::quat& q);
std::string toText(float v);
std::string toText(double v);
inline std::string toText(const std::string& s) { return s; }
inline std::string toText(const char* s) { return s; }
inline std::string toText(std::string_view s) { return std::string(s); }
inline std::string toText(bool b) { return b ? "True" : "False"; }
template <class T>
  requires std::is_integral_v<T>
std::string toText(T v) { return std::to_string(v); }

}  // namespace savia
