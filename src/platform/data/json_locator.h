#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savia {

struct TextPosition {
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based
};

// Arrays and objects nested deeper than this are refused in every data file:
// the readers walk them level by level, and no file of ours needs more.
inline constexpr int kMaxDataDepth = 100;

// Where every value of a (syntactically valid) JSON text starts, by JSON
// pointer ("/objects/0/components/1"). The parser only reports positions for
// syntax errors; data errors found later use this map to name a line.
// The map is a tree of the values (one key per member), so it takes memory
// in proportion to the text whatever its shape.
class JsonLocator {
 public:
  // Something in the text the readers must not be given.
  struct Fault {
    TextPosition at;
    std::string pointer;
    std::string message;
  };

  JsonLocator() = default;
  explicit JsonLocator(std::string_view text);
  TextPosition find(const std::string& pointer) const;  // nearest known ancestor
  // The first value nested deeper than kMaxDataDepth, or else the first
  // number beyond the range of a double.
  const std::optional<Fault>& fault() const { return fault_; }
  static TextPosition positionOfOffset(std::string_view text, std::size_t offset);

 private:
  friend class LocatorScanner;
  struct Node {
    TextPosition at;
    std::string key;  // escaped pointer token of a member; empty for array elements
    std::vector<std::size_t> children;
  };
  std::vector<Node> nodes_;  // nodes_[0] is the root value when the text has one
  std::optional<Fault> fault_;
};

std::string escapePointerToken(std::string_view token);

}  // namespace savia
