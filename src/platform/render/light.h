#pragma once
#include <array>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

enum class LightType { Directional, Point, Spot };
constexpr std::array<std::string_view, 3> enumNames(LightType) { return {"Directional", "Point", "Spot"}; }

enum class LightShadows { None, Hard, Soft };
constexpr std::array<std::string_view, 3> enumNames(LightShadows) { return {"None", "Hard", "Soft"}; }

// A light source. Directional lights shine along their object's +Z.
class Light final : public Component {
  SAVIA_COMPONENT(Light)
 public:
  SAVIA_NAMED_FIELD("type", LightType, lightType) = LightType::Point;  // "type" in data files
  SAVIA_FIELD(Color, color) = Color::white();
  SAVIA_FIELD_IN(atLeast(0), float, intensity) = 1;
  SAVIA_FIELD_IN(atLeast(0), float, range) = 10;      // point and spot
  SAVIA_FIELD(float, spotAngle) = 30;   // full cone angle, degrees
  SAVIA_FIELD(LightShadows, shadows) = LightShadows::None;
};

}  // namespace savia
