/*
 * Keeps one process-wide list of component types, searched linearly by name.
 */
#include "platform/core/registry.h"

#include <algorithm>

namespace savia {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::add(const TypeInfo& info) {
  // The first type registered under a name wins. Only the address is stored, so info must outlive
  // the registry's use of it.
  if (!find(info.name)) types_.push_back(&info);
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
  for (auto* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto* t : types_) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace savia
