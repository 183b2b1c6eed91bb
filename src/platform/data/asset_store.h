#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/data/asset.h"

namespace savia {

class World;
class GameObject;

// Loads assets once by path (relative to the assets folder of
// WorldOptions::assetsDir, never outside it) and keeps them for the whole
// run, template prototypes included.
class AssetStore : public Service {
 public:
  explicit AssetStore(World& world);

  const std::filesystem::path& root() const { return root_; }
  // The file for a relative asset path; empty with `error` set when the path
  // leaves the assets folder or does not exist.
  std::filesystem::path locate(const std::string& relative, std::string& error) const;

  // The asset at `relative`, made on first use; empty with `error` set when
  // the file is missing or malformed, or was loaded as another kind.
  template <class T>
  Asset<T> load(const std::string& relative, std::string& error) {
    auto loaded = load(relative, &makeAsset<T>, error);
    if (!loaded) return {};
    return {std::static_pointer_cast<const T>(loaded), relative};
  }
  std::shared_ptr<const void> load(const std::string& relative, AssetMaker make, std::string& error);

  // The prototype tree of a template file; null with `errors` filled when the
  // file is missing or malformed.
  GameObject* loadTemplate(const std::string& relative, std::vector<std::string>& errors);

 private:
  std::filesystem::path root_;
  struct Loaded {
    std::shared_ptr<const void> value;
    AssetMaker kind;  // what made it: one path is one kind of asset
  };
  std::map<std::string, Loaded> cache_;
  std::map<std::string, Handle<GameObject>> templates_;
  std::set<std::string> loading_;  // catches templates that include themselves
};

}  // namespace savia
