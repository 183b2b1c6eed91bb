/*
 * Walks JSON text once and records where each value starts, as a tree of nodes held in JsonLocator
 * and linked by index. LocatorScanner exists just for the constructor call: it fills the locator's
 * nodes and fault, and stops at the first thing to refuse. Afterwards find follows a JSON pointer
 * down that tree to a line and column. Keys are stored already escaped, so pointer tokens compare
 * with them directly.
 */
#include "platform/data/json_locator.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace savia {

// Walks the text once, without recursion (a file may nest as deep as it
// likes; the refusal comes from here), keeping one frame per open level.
class LocatorScanner {
 public:
  LocatorScanner(std::string_view text, JsonLocator& out) : text_(text), out_(out) {}

  void run() {
    skipSpace();
    if (pos_ >= text_.size()) return;
    struct Level {
      // An index, not a reference, because nodes_ may reallocate while this level is still open.
      std::size_t node;
      bool isObject;
      int nextIndex;
    };
    std::vector<Level> open;
    std::size_t root = addNode("");
    if (!openValue(root, open.size())) return;
    // openValue has just stepped past the bracket, so the character before pos_ tells an object
    // from an array.
    if (isOpen(root)) open.push_back({root, text_[pos_ - 1] == '{', 0});
    while (!open.empty() && pos_ < text_.size()) {
      skipSpace();
      Level& level = open.back();
      const char c = peek();
      if (c == '}' || c == ']') {
        advance();
        open.pop_back();
        continue;
      }
      if (c == ',') {
        advance();
        continue;
      }
      std::string key;
      if (level.isObject) {
        key = escapePointerToken(string());
        skipSpace();
        advance();  // ':'
        skipSpace();
      } else {
        key.clear();
        ++level.nextIndex;
      }
      const std::size_t parent = level.node;
      const std::size_t node = addNode(std::move(key));
      out_.nodes_[parent].children.push_back(node);
      // Must come before openValue: on a fault, pointerOf climbs parents_ from this node. One
      // entry per node keeps it parallel to nodes_.
      parents_.push_back(parent);
      if (!openValue(node, open.size())) return;
      if (isOpen(node)) open.push_back({node, text_[pos_ - 1] == '{', 0});
    }
  }

 private:
  // Takes the current line and column as the value's start, so callers first skip any key, colon,
  // whitespace and comments.
  std::size_t addNode(std::string key) {
    out_.nodes_.push_back({{line_, col_}, std::move(key), {}});
    if (out_.nodes_.size() == 1) parents_.push_back(0);
    return out_.nodes_.size() - 1;
  }
  bool isOpen(std::size_t node) const { return opened_ == node; }

  // Reads a scalar whole, or steps into an array or object (`depth` levels
  // already open). False once the text holds something to refuse.
  bool openValue(std::size_t node, std::size_t depth) {
    const char c = peek();
    if (c == '{' || c == '[') {
      // The root comes in with depth 0, so 100 nested levels pass and the bracket that would open
      // the 101st is refused.
      if (depth >= static_cast<std::size_t>(kMaxDataDepth))
        return fail(node, fmt::format("nested deeper than {} levels", kMaxDataDepth));
      advance();
      opened_ = node;
      return true;
    }
    opened_ = static_cast<std::size_t>(-1);
    if (c == '"') {
      string();
      return true;
    }
    const std::size_t start = pos_;
    // Stops at '/' as well, since a comment may follow a number with no space between.
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != ',' && peek() != ']' &&
           peek() != '}' && peek() != '/')
      advance();
    // A stray character no value starts with (text the parser refuses; a
    // lone '/'): step over it, or the walk would stand still for ever.
    if (pos_ == start) advance();
    // strtod needs a terminating null, which a view into the text does not give.
    const std::string token(text_.substr(start, pos_ - start));
    if (!token.empty() && (token[0] == '-' || std::isdigit(static_cast<unsigned char>(token[0])))) {
      errno = 0;
      const double value = std::strtod(token.c_str(), nullptr);
      // ERANGE is also set for numbers too small to represent. The infinity test lets 1e-400 pass
      // and refuses 1e400.
      if (errno == ERANGE && std::isinf(value))
        return fail(node, fmt::format("the number {} is beyond the range of numbers", token));
    }
    return true;
  }

  bool fail(std::size_t node, std::string message) {
    if (!out_.fault_) out_.fault_ = JsonLocator::Fault{out_.nodes_[node].at, pointerOf(node), std::move(message)};
    return false;
  }

  // Climbs from the node to the root, then writes the tokens in reverse. In {"a": [1, 1e400]} the
  // bad number is the second child of "a", giving "/a/1"; the root itself gives an empty pointer.
  std::string pointerOf(std::size_t node) const {
    std::vector<std::size_t> chain;
    for (std::size_t n = node; n != 0; n = parents_[n]) chain.push_back(n);
    std::string pointer;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto& siblings = out_.nodes_[parents_[*it]].children;
      std::size_t index = 0;
      while (siblings[index] != *it) ++index;
      pointer += "/" + (out_.nodes_[*it].key.empty() ? std::to_string(index) : out_.nodes_[*it].key);
    }
    return pointer;
  }

  // Does nothing at the end of the text, so pos_ never exceeds its size; the substr calls in
  // skipSpace would throw otherwise. Columns count bytes, not characters.
  void advance() {
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\n') {
        ++line_;
        col_ = 1;
      } else {
        ++col_;
      }
      ++pos_;
    }
  }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // Whitespace and the comments the loader accepts (// line, /* block */).
  void skipSpace() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) advance();
      if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && peek() != '\n') advance();
      } else if (text_.substr(pos_, 2) == "/*") {
        advance();
        advance();
        while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") advance();
        advance();
        advance();
      } else {
        return;
      }
    }
  }
  std::string string() {
    std::string s;
    advance();  // opening quote
    while (pos_ < text_.size() && peek() != '"') {
      // The backslash and the character after it are consumed together, so an escaped quote does
      // not end the string.
      if (peek() == '\\') {
        advance();
        char e = peek();
        s += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // keys rarely hold escapes; enough to match them
        advance();
        continue;
      }
      s += peek();
      advance();
    }
    advance();
    return s;
  }

  std::string_view text_;
  JsonLocator& out_;
  std::vector<std::size_t> parents_;  // by node; the root is its own parent
  std::size_t opened_ = static_cast<std::size_t>(-1);
  std::size_t pos_ = 0;
  int line_ = 1;
  int col_ = 1;
};

// Works character by character, so the '~' it writes is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string escapePointerToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

JsonLocator::JsonLocator(std::string_view text) { LocatorScanner(text, *this).run(); }

TextPosition JsonLocator::find(const std::string& pointer) const {
  if (nodes_.empty()) return {};
  std::size_t node = 0;
  std::size_t pos = 0;
  while (pos < pointer.size() && pointer[pos] == '/') {
    const std::size_t end = std::min(pointer.find('/', pos + 1), pointer.size());
    const std::string_view token = std::string_view(pointer).substr(pos + 1, end - pos - 1);
    const auto& children = nodes_[node].children;
    std::optional<std::size_t> next;
    if (!children.empty() && nodes_[children[0]].key.empty()) {  // an array: the token is an index
      std::size_t index = 0;
      bool digits = !token.empty();
      for (char c : token) {
        // Checking the size before each further digit keeps a very long index from overflowing:
        // with 3 children, "99999" is rejected at its second digit.
        if (!std::isdigit(static_cast<unsigned char>(c)) || index > children.size()) digits = false;
        else index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      if (digits && index < children.size()) next = children[index];
    } else {
      for (std::size_t child : children)
        if (nodes_[child].key == token) next = child;  // the last of a repeated key, as the parser keeps it
    }
    if (!next) break;
    node = *next;
    pos = end;
  }
  return nodes_[node].at;
}

TextPosition JsonLocator::positionOfOffset(std::string_view text, std::size_t offset) {
  TextPosition p{1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

}  // namespace savia
