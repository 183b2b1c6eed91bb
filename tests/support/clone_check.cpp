/*
 * Builds an object around one component type, clones it in a running world and compares both
 * through JSON dumps of their declared fields. The world is stepped before the clone is made, so
 * what gets copied is the state of a started component and not just its defaults. Each field of
 * the clone is then held against the original or, if it is not cloned, against a newly created
 * component. The sweep over all types repeats this in one shared world and joins the reports.
 */
#include "support/clone_check.h"

#include <fmt/format.h>

#include "platform/data/codecs.h"

namespace savia::test {
namespace {

constexpr const char* kRoot = "Muestra";
const std::string kCloneRoot = std::string(kRoot) + "(Clone)";

// A reference into the clone's tree reads "Muestra(Clone)/..." in a dump:
// spell it as the original's so the two dumps compare.
json asOriginal(const json& v) {
  // The root name must end the string or be followed by "/" or ":", so a longer name that merely
  // begins the same is left alone. "Muestra(Clone)/Hijo" becomes "Muestra/Hijo".
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == kCloneRoot || s.starts_with(kCloneRoot + "/") || s.starts_with(kCloneRoot + ":"))
      return std::string(kRoot) + s.substr(kCloneRoot.size());
    return v;
  }
  if (v.is_array() || v.is_object()) {
    // Iterating an object visits its values, so keys are never rewritten.
    json out = v;
    for (auto it = out.begin(); it != out.end(); ++it) *it = asOriginal(*it);
    return out;
  }
  return v;
}

// Matches both a relative path and a longer one with a tests folder inside it; "mytests/" does not
// count.
bool registeredByATest(const TypeInfo& type) {
  const std::string_view source = type.source;
  return source.starts_with("tests/") || source.find("/tests/") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> cloneMismatches(World& world, const TypeInfo& type) {
  GameObject& original = world.createObject(kRoot);
  world.createObject("Hijo", &original.transform());
  // Handles, not references: the component may destroy itself or its object during the two frames.
  Handle<Component> made = original.addComponent(type)->handle();
  Handle<GameObject> root = original.handle();
  for (int frame = 0; frame < 2; ++frame) world.step(1.0f / 60);
  std::vector<std::string> out;
  if (!made || !root) return out;

  GameObject& clone = world.instantiate(*root, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr, false);
  const Component* copy = nullptr;
  // The copy is found by its position, so the clone must keep the original's component order.
  for (std::size_t i = 0; i < root->components().size(); ++i)
    if (root->components()[i].get() == made.get()) copy = clone.components()[i].get();
  if (!copy) {
    out.push_back(fmt::format("\"{}\": the clone has no such component", type.name));
  } else {
    const json before = saveDeclaredFields(type, made.get());
    const json after = asOriginal(saveDeclaredFields(type, copy));
    // Transient state is not inherited: the clone holds what a new component holds.
    const std::unique_ptr<Component> fresh(type.create());
    // This component is never attached or started, so it shows the defaults.
    const json initial = saveDeclaredFields(type, fresh.get());
    for (auto& field : type.fields) {
      const bool inherited = field->cloned();
      const json& a = inherited ? before[field->name()] : initial[field->name()];
      const json& b = after[field->name()];
      if (a != b) out.push_back(fmt::format("\"{}\" field \"{}\": {} in the {}, {} in the clone", type.name,
                                            field->name(), a.dump(), inherited ? "original" : "new component",
                                            b.dump()));
    }
  }
  world.destroy(clone);
  world.destroy(*root);
  world.step(1.0f / 60);
  return out;
}

std::vector<std::string> cloneMismatchesOfAllTypes(World& world) {
  std::vector<std::string> out;
  for (const std::string& name : ComponentRegistry::instance().names()) {
    const TypeInfo& type = *ComponentRegistry::instance().find(name);
    if (registeredByATest(type)) continue;
    auto more = cloneMismatches(world, type);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace savia::test
