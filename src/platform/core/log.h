#pragma once
#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/text.h"

namespace savia {

// Debug lines are for whoever reads the log file (per-hit details and the
// like); the console shows them only when asked.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

std::string_view logLevelTag(LogLevel level);  // "[DEBUG]", "[INFO]", "[WARN]", "[ERROR]"

// The engine log. Messages use positional placeholders ("{0}", "{1}") and the
// engine's default text form for vectors. Sinks: the console, an optional log
// file and an in-memory capture that tests read.
class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  template <class... A>
  void debug(std::string_view format, const A&... args) { write(LogLevel::Debug, format, args...); }
  template <class... A>
  void info(std::string_view format, const A&... args) { write(LogLevel::Info, format, args...); }
  template <class... A>
  void warning(std::string_view format, const A&... args) { write(LogLevel::Warning, format, args...); }
  template <class... A>
  void error(std::string_view format, const A&... args) { write(LogLevel::Error, format, args...); }

  template <class... A>
  void write(LogLevel level, std::string_view format, const A&... args) {
    if (!wanted(level)) return;  // nobody would read it
    if constexpr (sizeof...(A) == 0) {
      emit(level, format);
    } else {
      // Short texts stay in the strings themselves and the line is built in
      // a buffer kept between calls, so a line logged every frame does not
      // touch the heap.
      const std::tuple<decltype(toText(args))...> texts{toText(args)...};
      std::apply([&](const auto&... t) { emitFormatted(level, format, fmt::make_format_args(t...)); }, texts);
    }
  }

  void setConsole(bool on) { console_ = on; }
  // The least level printed on the console (Info by default); the file and
  // the capture take every line.
  void setConsoleLevel(LogLevel least) { consoleLevel_ = least; }
  LogLevel consoleLevel() const { return consoleLevel_; }
  bool openFile(const std::string& path);  // false (and a warning) when it cannot be opened
  // The error (errno) of the first line the log file lost since it was opened; 0 if none.
  int fileError() const { return fileError_; }
  void setCapture(bool on) { capture_ = on; }
  const std::vector<LogLine>& captured() const { return captured_; }
  void clearCapture() { captured_.clear(); }
  // Count of captured lines at a level whose text contains `fragment`.
  int countCaptured(LogLevel level, std::string_view fragment) const;
  bool hasCaptured(std::string_view fragment) const;

 private:
  bool onConsole(LogLevel level) const { return console_ && level >= consoleLevel_; }
  bool wanted(LogLevel level) const { return onConsole(level) || file_ || capture_; }
  void emitFormatted(LogLevel level, std::string_view format, fmt::format_args args);
  void emit(LogLevel level, std::string_view text);

  bool console_ = true;
  LogLevel consoleLevel_ = LogLevel::Info;
  bool capture_ = true;
  std::FILE* file_ = nullptr;
  int fileError_ = 0;
  std::vector<LogLine> captured_;
  fmt::memory_buffer text_, line_;
};

}  // namespace savia
