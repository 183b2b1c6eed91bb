// Models and UI sprites loaded from the assets folder, once each.
#include "platform/gfx/scene_renderer_detail.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/data/asset_store.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/model_data.h"

namespace savia {

using namespace scene_render;

void SceneRenderer::Impl::uploadPart(GpuPart& p, const MeshData& data) {
  p.mesh.upload(data);
  const glm::vec3 lo = data.boundsMin(), hi = data.boundsMax();
  p.centre = (lo + hi) * 0.5f;
  // Half the box diagonal, so the sphere around `centre` holds every vertex, though it can be
  // larger than needed: a 1 m cube gets about 0.866.
  p.radius = glm::length(hi - lo) * 0.5f;
  p.halfSize = (hi - lo) * 0.5f;
  p.triangles = static_cast<long>(data.triangleCount());
}

// Failures are cached too, with `ok` left false, so a broken file is read and logged once. The
// returned pointer is owned by `models`; it survives new entries because the map holds it through
// a unique_ptr.
GpuModel* SceneRenderer::Impl::model(World& w, const std::filesystem::path& file) {
  const std::string key = file.string();
  auto it = models.find(key);
  if (it != models.end()) return it->second.get();
  auto gm = std::make_unique<GpuModel>();
  ModelData data;
  std::string error;
  if (loadGltfModel(file, data, error)) {
    gm->ok = true;
    for (ModelPart& mp : data.parts) {
      auto part = std::make_unique<GpuPart>();
      uploadPart(*part, mp.mesh);
      part->baseColor = mp.baseColor;
      part->doubleSided = mp.doubleSided;
      if (!mp.texture.empty()) {
        part->texture = std::make_unique<GlTexture>();
        part->texture->upload(mp.textureWidth, mp.textureHeight, mp.texture.data());
      }
      gm->parts.push_back(std::move(part));
    }
  } else {
    w.log().error("Renderer: no se pudo cargar el modelo: {0}", error);
  }
  GpuModel* raw = gm.get();
  models.emplace(key, std::move(gm));
  return raw;
}

UiTexture SceneRenderer::Impl::sprite(World& w, const std::string& name) {
  // A camera's render texture by its name (minimaps, mirrors).
  for (auto& [tex, target] : targets)
    if (!target.owner.expired() && tex->name == name && target.fb.colorTexture())
      return {target.fb.colorTexture(), true};
  // The asset root is part of the key because one renderer can draw worlds with different roots,
  // where the same name may be another picture.
  const std::string key = w.service<AssetStore>().root().string() + "|" + name;
  auto it = sprites.find(key);
  if (it == sprites.end()) {
    std::unique_ptr<GlTexture> tex;
    const bool hasExtension = std::filesystem::path(name).has_extension();
    // "coin" tries sprites/coin.png and then coin.png; a name with an extension is tried only as
    // given.
    const std::vector<std::string> candidates =
        hasExtension ? std::vector<std::string>{name} : std::vector<std::string>{"sprites/" + name + ".png", name + ".png"};
    std::string error, firstError;
    for (const std::string& c : candidates) {
      const std::filesystem::path file = w.service<AssetStore>().locate(c, error);
      if (file.empty()) {
        if (firstError.empty()) firstError = error;
        continue;
      }
      int width = 0, height = 0, comps = 0;
      // The final 4 makes stb_image return RGBA whatever the file holds; `comps` receives the
      // file's own channel count.
      stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &comps, 4);
      if (!pixels) {
        // Replaces an earlier "not found" message, since a file that exists but cannot be decoded
        // says more.
        firstError = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "imagen ilegible");
        continue;
      }
      tex = std::make_unique<GlTexture>();
      tex->upload(width, height, pixels);
      stbi_image_free(pixels);
      break;
    }
    if (!tex) w.log().warning("UI: no se encuentra el sprite \"{0}\" ({1}); se dibuja el color liso", name, firstError);
    // A null texture is stored as well, so a missing sprite is searched for and warned about once,
    // not at each lookup.
    it = sprites.emplace(key, std::move(tex)).first;
  }
  if (!it->second) return {};
  // Set on every lookup, not just at load, because the quality settings are read again each frame
  // while the texture stays cached.
  it->second->setBaseLevel(quality.globalTextureMipmapLimit);
  return {it->second->id(), false};
}

}  // namespace savia
