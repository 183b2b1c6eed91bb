#include "platform/core/log.h"

#include <algorithm>

namespace savia {

std::string_view logLevelTag(LogLevel level) {
  switch (level) {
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
  if (!file_) {
    warning("No se pudo abrir el archivo de registro {0}", path);
    return false;
  }
  return true;
}

std::string Log::formatOrKeep(std::string_view format, const fmt::dynamic_format_arg_store<fmt::format_context>& store) {
  try {
    return fmt::vformat(format, store);
  } catch (const fmt::format_error&) {
    // A malformed format must not lose the message: keep it as written.
    return std::string(format);
  }
}

void Log::emit(LogLevel level, std::string text) {
  if (console_ || file_) {
    std::string line = fmt::format("{} {}\n", logLevelTag(level), text);
    if (console_) std::fwrite(line.data(), 1, line.size(), stdout);
    if (file_) {
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fflush(file_);
    }
  }
  if (capture_) captured_.push_back({level, std::move(text)});
}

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
