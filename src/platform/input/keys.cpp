/*
 * Decides whether a text is a valid key name by trying a fixed list and then the letter, digit and
 * function key patterns; case matters, so "space" is refused.
 */
#include "platform/input/keys.h"

#include <array>

namespace savia {

bool isKnownKeyName(std::string_view name) {
  static constexpr std::array<std::string_view, 20> kNamed = {
      "None",      "Space",     "Tab",         "Escape",      "Return",   "Backspace", "UpArrow",
      "DownArrow", "LeftArrow", "RightArrow",  "LeftShift",   "RightShift", "LeftControl", "RightControl",
      "LeftAlt",   "RightAlt",  "Delete",      "Mouse0",      "Mouse1",   "Mouse2"};
  for (auto n : kNamed)
    if (n == name) return true;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return true;
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9') return true;
  // The length limit leaves at most two digits, so n cannot overflow: "F12" gives 1, then 1 * 10 +
  // 2 = 12.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12;
  }
  return false;
}

}  // namespace savia
