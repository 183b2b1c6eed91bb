#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/service.h"

namespace savia {

class Log;

// The preferences store: integer values by key, kept in one JSON file under
// $XDG_CONFIG_HOME/savia/ (or ~/.config/savia/). Writes are atomic; a file
// that cannot be read is reported once, kept aside as "*.corrupt" and the
// store starts empty. Temporary files of saves that were killed midway are
// removed when the store is first read.
class Prefs {
 public:
  Prefs(std::filesystem::path dir, Log& log);
  static std::filesystem::path defaultDir();

  int getInt(std::string_view key, int fallback = 0) const;
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  // Writes the file if anything changed. False (and an error logged) on failure.
  bool save();
  const std::filesystem::path& file() const { return file_; }

 private:
  void read();
  void removeStaleTemporaries();

  std::filesystem::path dir_;
  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, int, std::less<>> values_;
  bool loaded_ = false;
  bool dirty_ = false;
};

// The world's preferences store, in WorldOptions::prefsDir (or defaultDir()
// when that is empty): world.service<PrefsService>().getInt("SensNormal", 100).
class PrefsService : public Service, public Prefs {
 public:
  explicit PrefsService(World& world);
};

}  // namespace savia
