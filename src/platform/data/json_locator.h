#pragma once
#include <map>
#include <string>
#include <string_view>

namespace savia {

struct TextPosition {
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based
};

// Where every value of a (syntactically valid) JSON text starts, by JSON
// pointer ("/objects/0/components/1"). The parser only reports positions for
// syntax errors; data errors found later use this map to name a line.
class JsonLocator {
 public:
  JsonLocator() = default;
  explicit JsonLocator(std::string_view text);
  TextPosition find(const std::string& pointer) const;  // nearest known ancestor
  static TextPosition positionOfOffset(std::string_view text, std::size_t offset);

 private:
  std::map<std::string, TextPosition, std::less<>> positions_;
};

std::string escapePointerToken(std::string_view token);

}  // namespace savia
