#pragma once
#include <fmt/format.h>
#include <fmt/args.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

namespace savia {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

std::string_view logLevelTag(LogLevel level);  // "[INFO]", "[WARN]", "[ERROR]"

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
  void info(std::string_view format, const A&... args) { write(LogLevel::Info, format, args...); }
  template <class... A>
  void warning(std::string_view format, const A&... args) { write(LogLevel::Warning, format, args...); }
  template <class... A>
  void error(std::string_view format, const A&... args) { write(LogLevel::Error, format, args...); }

  template <class... A>
  void write(LogLevel level, std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      emit(level, std::string(format));
    } else {
      fmt::dynamic_format_arg_store<fmt::format_context> store;
      (store.push_back(toText(args)), ...);
      emit(level, formatOrKeep(format, store));
    }
  }

  void setConsole(bool on) { console_ = on; }
  bool openFile(const std::string& path);  // false (and a warning) when it cannot be opened
  void setCapture(bool on) { capture_ = on; }
  const std::vector<LogLine>& captured() const { return captured_; }
  void clearCapture() { captured_.clear(); }
  // Count of captured lines at a level whose text contains `fragment`.
  int countCaptured(LogLevel level, std::string_view fragment) const;
  bool hasCaptured(std::string_view fragment) const;

 private:
  static std::string formatOrKeep(std::string_view format, const fmt::dynamic_format_arg_store<fmt::format_context>& store);
  void emit(LogLevel level, std::string text);

  bool console_ = true;
  bool capture_ = true;
  std::FILE* file_ = nullptr;
  std::vector<LogLine> captured_;
};

}  // namespace savia
