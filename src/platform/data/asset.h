#pragma once
#include <memory>
#include <string>

namespace savia {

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

}  // namespace savia
