#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/asset.h"

namespace savia {

class World;

// An off-screen colour target a camera can draw into (water reflections,
// minimaps). Only its description lives here; the renderer owns the pixels
// and keys them by this object's address.
//
// As an asset it is a small JSON file: {"width": 512, "height": 512}.
struct RenderTexture {
  int width = 256;
  int height = 256;
  std::string name;

  float aspect() const { return height > 0 ? float(width) / float(height) : 1.f; }

  static std::shared_ptr<RenderTexture> loadAsset(World& world, const std::filesystem::path& file, std::string& error);
  // One made by code; sizes below 1 are raised to 1.
  static Asset<RenderTexture> create(int width, int height, std::string name = {});
};

}  // namespace savia
