/*
 * Turns a message into one tagged line for the console and the log file, and keeps its bare text
 * in memory when capture is on. Messages with arguments pass through emitFormatted, which fills
 * text_ and hands a view of it to emit; those without go straight to emit. Because emit reads that
 * view while it builds line_, the two buffers must stay separate.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>

namespace savia {

std::string_view logLevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "[DEBUG]";
    case LogLevel::Info: return "[INFO]";
    case LogLevel::Warning: return "[WARN]";
    case LogLevel::Error: return "[ERROR]";
  }
  return "[INFO]";
}

Log::Log() = default;
Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  fileError_ = 0;
  if (!file_) {
    // file_ is null here, so this warning can reach only the console and the capture.
    warning("No se pudo abrir el archivo de registro {0}", path);
    return false;
  }
  return true;
}

void Log::emitFormatted(LogLevel level, std::string_view format, fmt::format_args args) {
  text_.clear();
  try {
    fmt::vformat_to(fmt::appender(text_), format, args);
  } catch (const fmt::format_error&) {
    // A malformed format must not lose the message: keep it as written.
    text_.clear();
    text_.append(format);
  }
  emit(level, std::string_view(text_.data(), text_.size()));
}

void Log::emit(LogLevel level, std::string_view text) {
  const bool console = onConsole(level);
  if (console || file_) {
    line_.clear();
    fmt::format_to(fmt::appender(line_), "{} {}\n", logLevelTag(level), text);
    if (console) std::fwrite(line_.data(), 1, line_.size(), stdout);
    // Each line is flushed at once, so a write error shows up on the line that met it. Only the
    // first is kept, and EIO replaces a zero errno because 0 in fileError_ means no loss.
    if (file_) {
      // A full disk loses the log: remember why, for the run to report.
      if ((std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0) && !fileError_)
        fileError_ = errno ? errno : EIO;
    }
  }
  if (capture_) captured_.push_back({level, std::string(text)});
}

// An empty fragment matches every captured line of the level.
int Log::countCaptured(LogLevel level, std::string_view fragment) const {
  return static_cast<int>(std::count_if(captured_.begin(), captured_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  }));
}

bool Log::hasCaptured(std::string_view fragment) const {
  return std::any_of(captured_.begin(), captured_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace savia
