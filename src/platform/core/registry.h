#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/fields.h"

namespace savia {

// Component types by name, for data files and the dump.
class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  void add(const TypeInfo& info);
  const TypeInfo* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<const TypeInfo*> types_;
};

template <class C>
const TypeInfo& registerComponent(const char* name, const char* source = "") {
  static TypeInfo info;
  info.name = name;
  info.source = source;
  info.create = []() -> Component* { return new C(); };
  // A hook C (or a base between it and Component) overrides has C's own type.
  info.runsIn = {!std::is_same_v<decltype(&C::update), void (Component::*)()>,
                 !std::is_same_v<decltype(&C::lateUpdate), void (Component::*)()>,
                 !std::is_same_v<decltype(&C::fixedUpdate), void (Component::*)()>};
  describeFields<C>(info);
  // Named operations, if the component has any. A reflect() only inherited
  // (taking the base's Reflect) would drop them silently: C must declare its own.
  if constexpr (requires { &C::reflect; }) {
    static_assert(requires(Reflect<C>& r) { C::reflect(r); },
                  "a component with named operations declares its own static reflect(Reflect<C>&)");
    Reflect<C> r(info);
    C::reflect(r);
  }
  ComponentRegistry::instance().add(info);
  return info;
}

}  // namespace savia
