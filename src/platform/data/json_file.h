#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace savia {

// Reads a whole file; false with "FILE: cannot be read" in `error`.
bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Parses a data file's text (comments allowed); false with
// "file:line:column: syntax error: <detail>" in `error`.
bool parseDataText(std::string_view text, const std::filesystem::path& file, nlohmann::json& out, std::string& error);

// The useful part of a JSON parser's syntax error message, for
// "file:line:column: syntax error: <detail>" lines.
std::string syntaxErrorDetail(std::string_view parserMessage);

}  // namespace savia
