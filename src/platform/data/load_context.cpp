#include "platform/data/load_context.h"

#include <fmt/format.h>

#include "platform/core/object.h"

namespace savia {

void LoadContext::error(const std::string& pointer, const std::string& message) {
  TextPosition at = locator_.find(pointer);
  errors_.push_back(fmt::format("{}:{}:{}: {}: {}", file_.string(), at.line, at.column,
                                pointer.empty() ? "/" : pointer, message));
}

bool LoadContext::addId(const std::string& id, GameObject& object, const std::string& pointer) {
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
