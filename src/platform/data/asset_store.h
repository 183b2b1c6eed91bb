#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/data/asset.h"

namespace savia {

class World;
class GameObject;

// Loads assets once by path (relative to the assets folder, never outside
// it) and keeps them for the whole run, template prototypes included.
class AssetStore {
 public:
  AssetStore(World& world, std::filesystem::path root) : world_(world), root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // The file for a relative asset path; empty with `error` set when the path
  // leaves the assets folder or does not exist.
  std::filesystem::path locate(const std::string& relative, std::string& error) const;

  template <class T>
  Asset<T> load(const std::string& relative, std::string& error) {
    auto it = cache_.find(relative);
    if (it != cache_.end()) return {std::static_pointer_cast<const T>(it->second), relative};
    auto file = locate(relative, error);
    if (file.empty()) return {};
    std::shared_ptr<T> loaded = T::loadAsset(world_, file, error);
    if (!loaded) return {};
    cache_[relative] = loaded;
    return {loaded, relative};
  }

  // The prototype tree of a template file; null with `errors` filled when the
  // file is missing or malformed.
  GameObject* loadTemplate(const std::string& relative, std::vector<std::string>& errors);

 private:
  World& world_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const void>> cache_;
  std::map<std::string, Handle<GameObject>> templates_;
  std::set<std::string> loading_;  // catches templates that include themselves
};

}  // namespace savia
