/*
 * Turns an asset path into a shared asset or a template prototype and keeps the result for later
 * requests. load and loadTemplate each look in their own map first and go through locate on a
 * miss. Failures are not remembered, so asking again tries the file again.
 */
#include "platform/data/asset_store.h"

#include <fmt/format.h>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"

namespace savia {

AssetStore::AssetStore(World& world) : Service(world), root_(world.options().assetsDir) {}

std::filesystem::path AssetStore::locate(const std::string& relative, std::string& error) const {
  namespace fs = std::filesystem;
  fs::path rel(relative);
  if (relative.empty() || rel.is_absolute()) {
    error = fmt::format("the asset path \"{}\" must be relative to the assets folder", relative);
    return {};
  }
  // Compares whole path components: "a..b.wav" passes, while "a/../b.wav" is refused although it
  // would end up inside the folder.
  for (auto& part : rel)
    if (part == "..") {
      error = fmt::format("the asset path \"{}\" leaves the assets folder", relative);
      return {};
    }
  fs::path file = root_ / rel;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = fmt::format("the asset \"{}\" does not exist in {}", relative, root_.string());
    return {};
  }
  return file;
}

std::shared_ptr<const void> AssetStore::load(const std::string& relative, AssetMaker make, std::string& error) {
  if (auto it = cache_.find(relative); it != cache_.end()) {
    // The maker's address stands for the asset's type; the typed load casts the untyped pointer on
    // the strength of this match.
    if (it->second.kind == make) return it->second.value;
    error = fmt::format("the asset \"{}\" is already in use as another kind of asset", relative);
    return nullptr;
  }
  auto file = locate(relative, error);
  if (file.empty()) return nullptr;
  std::shared_ptr<const void> loaded = make(world(), file, error);
  if (loaded) cache_[relative] = {loaded, make};
  return loaded;
}

GameObject* AssetStore::loadTemplate(const std::string& relative, std::vector<std::string>& errors) {
  // A handle that no longer yields its object falls through, and a fresh load replaces the entry.
  if (auto it = templates_.find(relative); it != templates_.end())
    if (GameObject* o = it->second.get()) return o;
  std::string error;
  auto file = locate(relative, error);
  if (file.empty()) {
    errors.push_back(error);
    return nullptr;
  }
  // If A uses B and B uses A, the second request for A arrives while A is still in loading_.
  if (loading_.count(relative)) {
    errors.push_back(fmt::format("the template \"{}\" includes itself", relative));
    return nullptr;
  }
  loading_.insert(relative);
  TemplateLoadResult result = loadTemplateFile(world(), file);
  // Erased on failure too, or a retry would be reported as self-inclusion.
  loading_.erase(relative);
  if (!result.root) {
    errors.insert(errors.end(), result.errors.begin(), result.errors.end());
    return nullptr;
  }
  world().keepAsPrototype(*result.root);
  templates_[relative] = result.root->handle();
  return result.root;
}

}  // namespace savia
