#include "platform/data/json_file.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "platform/data/json_locator.h"

namespace savia {

bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  // A pipe would block start-up and a folder reads as empty: only regular
  // files (or links to them) are opened.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = fmt::format("{}: is not a regular file", file.string());
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) {
    error = fmt::format("{}: cannot be read", file.string());
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = fmt::format("{}: cannot be read", file.string());
    return false;
  }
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

namespace {
std::string faultLine(const std::filesystem::path& file, const JsonLocator::Fault& f) {
  return fmt::format("{}:{}:{}: {}: {}", file.string(), f.at.line, f.at.column, f.pointer.empty() ? "/" : f.pointer,
                     f.message);
}

}  // namespace

std::string jsonLibraryDetail(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    auto close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

bool parseDataText(std::string_view text, const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    TextPosition at = JsonLocator::positionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0);
    error = fmt::format("{}:{}:{}: syntax error: {}", file.string(), at.line, at.column, syntaxErrorDetail(e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double, above all: the scan names it.
    JsonLocator scan(text);
    error = scan.fault() ? faultLine(file, *scan.fault())
                         : fmt::format("{}:1:1: /: {}", file.string(), jsonLibraryDetail(e.what()));
    return false;
  }
  // Text the parser took may still nest deeper than the readers go.
  JsonLocator scan(text);
  if (scan.fault()) {
    out = nullptr;
    error = faultLine(file, *scan.fault());
    return false;
  }
  return true;
}

}  // namespace savia
