#pragma once
#include <string>
#include <string_view>

#include "platform/data/codecs.h"

namespace savia {

// Key names as level data and input scripts spell them: "Space", "R", "Q",
// "Tab", "E", "F", "Escape", "Return", "Backspace", "Alpha8", "A".."Z",
// "Alpha0".."Alpha9", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
// "LeftShift", "RightShift", "LeftControl", "LeftAlt", "F1".."F12", "None".
bool isKnownKeyName(std::string_view name);

// A key field of a component.
struct KeyCode {
  std::string name = "None";
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Files spell a key by its name.
template <>
struct FieldCodec<KeyCode> : TrivialCopy<KeyCode> {
  static void load(KeyCode& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_string()) return ctx.error(at, "expected a key name, got " + jsonTypeName(v));
    auto name = v.get<std::string>();
    if (!isKnownKeyName(name)) return ctx.error(at, fmt::format("unknown key name \"{}\"", name));
    out.name = name;
  }
  static json save(const KeyCode& k) { return k.name; }
};

}  // namespace savia
