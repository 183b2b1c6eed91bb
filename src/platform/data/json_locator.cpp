#include "platform/data/json_locator.h"

#include <cctype>

namespace savia {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, std::map<std::string, TextPosition, std::less<>>& out) : text_(text), out_(out) {}
  void run() {
    skipSpace();
    value("");
  }

 private:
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
  void value(const std::string& pointer) {
    out_.emplace(pointer, TextPosition{line_, col_});
    char c = peek();
    if (c == '{') {
      advance();
      skipSpace();
      while (pos_ < text_.size() && peek() != '}') {
        std::string key = string();
        skipSpace();
        advance();  // ':'
        skipSpace();
        value(pointer + "/" + escapePointerToken(key));
        skipSpace();
        if (peek() == ',') advance();
        skipSpace();
      }
      advance();
    } else if (c == '[') {
      advance();
      skipSpace();
      int index = 0;
      while (pos_ < text_.size() && peek() != ']') {
        value(pointer + "/" + std::to_string(index++));
        skipSpace();
        if (peek() == ',') advance();
        skipSpace();
      }
      advance();
    } else if (c == '"') {
      string();
    } else {
      while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != ',' &&
             peek() != ']' && peek() != '}')
        advance();
    }
  }

  std::string_view text_;
  std::map<std::string, TextPosition, std::less<>>& out_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int col_ = 1;
};

}  // namespace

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

JsonLocator::JsonLocator(std::string_view text) { Scanner(text, positions_).run(); }

TextPosition JsonLocator::find(const std::string& pointer) const {
  std::string p = pointer;
  for (;;) {
    auto it = positions_.find(p);
    if (it != positions_.end()) return it->second;
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    p.resize(slash);
  }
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
