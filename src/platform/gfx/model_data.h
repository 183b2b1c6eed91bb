#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/mesh_data.h"

namespace savia {

// One material's triangles of a model, node transforms already applied.
struct ModelPart {
  MeshData mesh;
  glm::vec4 baseColor{1};
  bool doubleSided = false;
  // Base colour texture, RGBA8 rows top first; empty when there is none.
  int textureWidth = 0, textureHeight = 0;
  std::vector<std::uint8_t> texture;
};

struct ModelData {
  std::vector<ModelPart> parts;
};

// Reads a glTF 2.0 model (.gltf with its buffers, or .glb). False with
// `error` (naming the file) when it cannot be read or has no triangles.
bool loadGltfModel(const std::filesystem::path& file, ModelData& out, std::string& error);

}  // namespace savia
