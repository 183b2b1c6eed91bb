#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace savia {

class World;

// A shared, immutable asset (sound clip, animation controller...) loaded by
// path relative to the assets folder. A type T becomes an asset by providing
//   static std::shared_ptr<T> loadAsset(World&, const std::filesystem::path&, std::string& error);
template <class T>
struct Asset {
  std::shared_ptr<const T> value;
  std::string path;
  const T* get() const { return value.get(); }
  const T* operator->() const { return value.get(); }
  explicit operator bool() const { return static_cast<bool>(value); }
};

// Makes one kind of asset from its file (T::loadAsset, with the type erased),
// so that asset loading can be asked for without naming the asset store.
using AssetMaker = std::shared_ptr<const void> (*)(World&, const std::filesystem::path&, std::string& error);
template <class T>
std::shared_ptr<const void> makeAsset(World& world, const std::filesystem::path& file, std::string& error) {
  return T::loadAsset(world, file, error);
}

}  // namespace savia
