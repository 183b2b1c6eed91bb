#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace savia {

// Reads a whole regular file; false with "FILE: cannot be read" or "FILE: is
// not a regular file" (a folder, a pipe, a device) in `error`.
bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Parses a data file's text (comments allowed); false with one line in
// `error`: "file:line:column: syntax error: <detail>", or
// "file:line:column: /pointer: <what>" for a number beyond the range of
// numbers or nesting deeper than kMaxDataDepth.
bool parseDataText(std::string_view text, const std::filesystem::path& file, nlohmann::json& out, std::string& error);

// The useful part of a JSON parser's syntax error message, for
// "file:line:column: syntax error: <detail>" lines.
std::string syntaxErrorDetail(std::string_view parserMessage);

// What a JSON library exception says, without the library's own prefix: the
// message of the loaders' safety net (readers check types before they read).
std::string jsonLibraryDetail(std::string_view what);

}  // namespace savia
