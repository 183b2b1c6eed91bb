#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/block_pool.h"

#include "platform/data/json_locator.h"

namespace savia {

class World;
class GameObject;
class Component;

// State of reading one data file: where values are (for errors) and the ids
// of its objects. The scene loader creates every object and component before
// it reads any field, so a reference is resolved as soon as it is read.
class LoadContext {
 public:
  LoadContext(World& world, std::filesystem::path file, JsonLocator locator)
      : world_(world), file_(std::move(file)), locator_(std::move(locator)) {}

  World& world() const { return world_; }
  const std::filesystem::path& file() const { return file_; }

  // "file:line:column: /json/pointer: message"
  void error(const std::string& pointer, const std::string& message);
  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  void addErrors(const std::vector<std::string>& more) { errors_.insert(errors_.end(), more.begin(), more.end()); }

  // Object ids are unique within one file.
  bool addId(const std::string& id, GameObject& object, const std::string& pointer);
  GameObject* object(const std::string& id) const;

 private:
  World& world_;
  std::filesystem::path file_;
  JsonLocator locator_;
  std::vector<std::string> errors_;
  std::map<std::string, GameObject*> ids_;
};

// Remaps references when a tree is cloned.
class CloneContext {
 public:
  PooledVector<std::pair<const GameObject*, GameObject*>> objects;
  PooledVector<std::pair<const Component*, Component*>> components;
  GameObject* mapObject(const GameObject* source) const;
  Component* mapComponent(const Component* source) const;
};

}  // namespace savia
