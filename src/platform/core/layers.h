#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace savia {

constexpr int kLayerCount = 32;

// A set of layer numbers, as used by every query and target list.
struct LayerMask {
  std::uint32_t bits = 0;
  static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u}; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u; }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

// Named layers, read from the project file. Unnamed layers have empty names.
class LayerNames {
 public:
  LayerNames();
  void set(int layer, std::string name);
  std::optional<int> find(std::string_view name) const;
  const std::string& name(int layer) const;  // "" outside 0..31
  // The default ray-cast mask: every layer but "Ignore Raycast".
  LayerMask defaultRaycastMask() const;

 private:
  std::array<std::string, kLayerCount> names_;
};

}  // namespace savia
