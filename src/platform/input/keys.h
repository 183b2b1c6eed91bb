#pragma once
#include <string>
#include <string_view>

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

}  // namespace savia
