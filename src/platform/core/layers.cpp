/*
 * Keeps a fixed table of layer names and finds a layer's number from its name.
 */
#include "platform/core/layers.h"

namespace savia {

LayerNames::LayerNames() {
  // The engine's built-in layers; the project file may name the others.
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void LayerNames::set(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) names_[layer] = std::move(name);
}

const std::string& LayerNames::name(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < kLayerCount ? names_[layer] : kNone;
}

std::optional<int> LayerNames::find(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this an empty name would match the first of them,
  // slot 3 at the start.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[i] == name) return i;
  return std::nullopt;
}

LayerMask LayerNames::defaultRaycastMask() const {
  LayerMask m = LayerMask::everything();
  // With the name at index 2 this clears 1u << 2, leaving 0xFFFFFFFB; if no layer has the name,
  // the mask stays full.
  if (auto ignore = find("Ignore Raycast")) m.bits &= ~(1u << *ignore);
  return m;
}

}  // namespace savia
