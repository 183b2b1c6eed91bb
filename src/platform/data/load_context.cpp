/*
 * Holds what is learned while one data file is read: errors with their position, objects by id,
 * and references that must wait for an object by name. readingFields() has to name the current
 * component before its fields are read, because addLateReference() checks each slot against it.
 * The clone lookups at the end serve the copying of references.
 */
#include "platform/data/load_context.h"

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/data/codecs.h"

namespace savia {

std::string LoadContext::where(const std::string& pointer) const {
  TextPosition at = locator_.find(pointer);
  return fmt::format("{}:{}:{}: {}", file_.string(), at.line, at.column, pointer.empty() ? "/" : pointer);
}

void LoadContext::error(const std::string& pointer, const std::string& message) {
  errors_.push_back(fmt::format("{}: {}", where(pointer), message));
}

void LoadContext::readingFields(Component* owner, std::string fieldsPointer) {
  fieldsOwner_ = owner;
  fieldsPointer_ = std::move(fieldsPointer);
}

void LoadContext::addLateReference(const std::string& pointer, void* slotAddress, LateReference reference) {
  // The slot is found again later by its path through the component's
  // fields; a place that path cannot reach (a level call's argument, a file
  // without components) cannot hold one.
  if (!lateAllowed_)
    return error(pointer, "a late reference {\"find\": \"Name\"} belongs in a scene or template file");
  const std::string prefix = fieldsPointer_ + "/";
  if (fieldsOwner_ && pointer.starts_with(prefix)) {
    // Under "/objects/0/components/1/fields", the pointer ".../fields/jugadores/2" leaves the path
    // "jugadores/2". The path is accepted only if following it leads back to the very slot being
    // read, as the slot's address is not kept.
    reference.path = pointer.substr(prefix.size());
    if (locateInFields(*fieldsOwner_, reference.path) == slotAddress) {
      reference.owner = fieldsOwner_;
      reference.where = where(pointer);
      late_.push_back(std::move(reference));
      return;
    }
  }
  error(pointer, "a late reference {\"find\": \"Name\"} fills a reference field of a component (or an entry of a list or record in one); it cannot stand here");
}

bool LoadContext::addId(const std::string& id, GameObject& object, const std::string& pointer) {
  // emplace() keeps the first object on a repeated id, so lookups go on finding that one.
  if (!ids_.emplace(id, &object).second) {
    error(pointer, fmt::format("the id \"{}\" is used twice", id));
    return false;
  }
  return true;
}

GameObject* LoadContext::object(const std::string& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// Null means that `source` was not among the objects copied.
GameObject* CloneContext::mapObject(const GameObject* source) const {
  for (auto& [from, to] : objects)
    if (from == source) return to;
  return nullptr;
}

Component* CloneContext::mapComponent(const Component* source) const {
  for (auto& [from, to] : components)
    if (from == source) return to;
  return nullptr;
}

}  // namespace savia
