#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/block_pool.h"

#include "platform/data/json_locator.h"

namespace savia {

class World;
class GameObject;
class Component;

// How a late reference reads and fills the reference field it stands in.
struct LateSlot {
  bool (*empty)(const void* slot);
  // False when `found` cannot fill it (no component of the field's type).
  bool (*fill)(void* slot, GameObject& found, std::string_view type);
};

// A reference field written {"find": "Name"} in a scene file: its component
// and where the field lies in it, found again through the fields when an
// object of that name enters the scene (LateReferences).
struct LateReference {
  Component* owner = nullptr;  // while the file is read; LateReferences keeps a handle
  std::string path;            // inside the component's fields: "jugador1", "jugadores/2"
  std::string name;            // the object to find
  std::string type;            // for component fields: the component's type name, or ""
  LateSlot slot{};
  std::string where;           // "file:line:column: /json/pointer", for the warning
};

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

  // "file:line:column: /json/pointer", where a value of the file is.
  std::string where(const std::string& pointer) const;

  // Scene and template files may hold late references; other data files may not.
  void allowLateReferences() { lateAllowed_ = true; }
  // The component whose fields are being read (at `fieldsPointer`), or null.
  void readingFields(Component* owner, std::string fieldsPointer);
  // The component of readingFields, or null (errors name its object).
  Component* fieldsOwner() const { return fieldsOwner_; }
  // Keeps a late reference for the slot being read at `pointer`; an error when
  // the slot is not a reference field (or inside a list or record of one) of
  // the component whose fields are being read.
  void addLateReference(const std::string& pointer, void* slotAddress, LateReference reference);
  const std::vector<LateReference>& lateReferences() const { return late_; }
  std::vector<LateReference> takeLateReferences() { return std::move(late_); }

  // Object ids are unique within one file.
  bool addId(const std::string& id, GameObject& object, const std::string& pointer);
  GameObject* object(const std::string& id) const;

 private:
  World& world_;
  std::filesystem::path file_;
  JsonLocator locator_;
  std::vector<std::string> errors_;
  std::map<std::string, GameObject*> ids_;
  bool lateAllowed_ = false;
  Component* fieldsOwner_ = nullptr;
  std::string fieldsPointer_;
  std::vector<LateReference> late_;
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
