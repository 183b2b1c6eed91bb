#pragma once
#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// Named shader inputs of one renderer. Colours and vectors share one table,
// as shaders see both as four floats. In data files:
//   {"floats": {"_Metallic": 0.2}, "vectors": {"_EmissionColor": [1, 0.5, 0, 1]}}
// (vectors take 2 to 4 numbers; missing ones are 0, a missing alpha 1 for
// 3 numbers).
class Material {
 public:
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name, float fallback = 0) const;
  void setVector(std::string_view name, const glm::vec4& value);
  glm::vec4 getVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0)) const;
  void setColor(std::string_view name, const Color& c) { setVector(name, c.vec()); }
  Color getColor(std::string_view name, const Color& fallback = Color::white()) const;
  bool hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
  bool hasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }
  friend bool operator==(const Material&, const Material&) = default;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
};

template <>
struct FieldCodec<Material> : TrivialCopy<Material> {
  static void load(Material& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const Material& m);
};

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Model };
constexpr std::array<std::string_view, 6> enumNames(MeshKind) {
  return {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Model"};
}

// Draws a built-in unit shape (scaled by the object's transform) or a model
// file. Hidden while the component is disabled.
class Renderer final : public Component {
  SAVIA_COMPONENT(Renderer)
 public:
  SAVIA_FIELD(MeshKind, mesh) = MeshKind::Box;
  SAVIA_FIELD(std::string, model);               // assets-relative model path, for MeshKind::Model
  SAVIA_FIELD(Color, color) = Color::white();    // the main colour
  SAVIA_FIELD(bool, castShadows) = true;
  SAVIA_FIELD(bool, receiveShadows) = true;
  SAVIA_FIELD(Material, material);               // this renderer's own copy (clones copy it)

  // The model file, or empty (with an error logged once on awake) when the
  // mesh needs one and it is missing or outside the assets folder.
  const std::filesystem::path& modelFile() const { return modelFile_; }

  void awake() override;

 private:
  std::filesystem::path modelFile_;
};

}  // namespace savia
