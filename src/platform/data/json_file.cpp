#include "platform/data/json_file.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "platform/data/json_locator.h"

namespace savia {

bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

std::string syntaxErrorDetail(std::string_view what) {
  // The parser says "[json.exception...] parse error at line L, column C:
  // syntax error while parsing X - detail; last read: '...'". Keep what
  // follows the position (the "last read" part may itself hold ": ").
  std::size_t column = what.find(", column ");
  std::size_t colon = column == std::string_view::npos ? std::string_view::npos : what.find(": ", column);
  std::string_view detail = colon == std::string_view::npos ? what : what.substr(colon + 2);
  if (detail.starts_with("syntax error ")) detail.remove_prefix(13);
  return std::string(detail);
}

bool parseDataText(std::string_view text, const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    TextPosition at = JsonLocator::positionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0);
    error = fmt::format("{}:{}:{}: syntax error: {}", file.string(), at.line, at.column, syntaxErrorDetail(e.what()));
    return false;
  }
}

}  // namespace savia
