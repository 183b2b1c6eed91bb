#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/json_file.h"

namespace savia {
namespace {

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

constexpr std::string_view kTemporaryPrefix = "prefs.json.tmp.";

// The process a temporary file of a save belongs to, from its name; 0 when
// the name is not one of ours.
pid_t temporaryOwner(const std::string& name) {
  if (!name.starts_with(kTemporaryPrefix) || name.size() == kTemporaryPrefix.size()) return 0;
  long pid = 0;
  for (char c : name.substr(kTemporaryPrefix.size())) {
    if (c < '0' || c > '9' || pid > 4194304) return 0;  // past any process number
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

}  // namespace

void Prefs::removeStaleTemporaries() {
  // A save killed between writing its temporary file and renaming it leaves
  // the file behind; the process that made it is gone. One still running
  // (another copy of the game saving now) keeps its own.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = temporaryOwner(it->path().filename().string());
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
  }
}

std::filesystem::path Prefs::defaultDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "savia";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config" / "savia";
  return std::filesystem::current_path() / ".savia";
}

Prefs::Prefs(std::filesystem::path dir, Log& log) : dir_(std::move(dir)), file_(dir_ / "prefs.json"), log_(log) {}

void Prefs::read() {
  if (loaded_) return;
  loaded_ = true;
  removeStaleTemporaries();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string text, unreadable;
  if (!readTextFile(file_, text, unreadable)) {
    // A folder or a pipe in its place is not a damaged file of ours: leave it
    // where it is (a pipe would also block start-up if it were opened).
    log_.error("No se pueden leer las preferencias ({0}); se usan los valores por defecto", unreadable);
    return;
  }
  std::string problem;
  try {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("it does not hold an object of keys");
    std::map<std::string, int, std::less<>> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const auto& v = it.value();
      if (!v.is_number_integer()) throw std::runtime_error("the key \"" + it.key() + "\" is not an integer");
      // A value the store could never have written: the file is not ours.
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                                 : v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
        throw std::runtime_error("the key \"" + it.key() + "\" does not fit in 32 bits");
      values[it.key()] = static_cast<int>(v.get<std::int64_t>());
    }
    values_ = std::move(values);
    return;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Keep the unreadable file for the player to inspect; start empty.
  auto aside = file_;
  aside += ".corrupt";
  std::filesystem::rename(file_, aside, ec);
  if (ec)
    log_.error("El archivo de preferencias {0} está dañado ({1}) y no se pudo apartar como {2} ({3}); se usan los valores por defecto",
               file_.string(), problem, aside.string(), ec.message());
  else
    log_.error("El archivo de preferencias {0} está dañado ({1}); se guardó aparte como {2} y se usan los valores por defecto",
               file_.string(), problem, aside.string());
}

int Prefs::getInt(std::string_view key, int fallback) const {
  const_cast<Prefs*>(this)->read();
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::setInt(std::string_view key, int value) {
  read();
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

bool Prefs::hasKey(std::string_view key) const {
  const_cast<Prefs*>(this)->read();
  return values_.find(key) != values_.end();
}

void Prefs::deleteKey(std::string_view key) {
  read();
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

bool Prefs::save() {
  read();
  if (!dirty_) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, v] : values_) doc[k] = v;
  const std::string data = doc.dump(2) + "\n";

  // Temporary file in the same folder, flushed and synced, then renamed over
  // the old one, then the folder synced: a crash leaves the old or the new file.
  std::string tmp = (dir_ / ("prefs.json.tmp." + std::to_string(::getpid()))).string();
  int failure = 0;  // the first errno met: later calls may overwrite errno
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failure = errno;
  if (!failure && !(writeAll(fd, data) && ::fsync(fd) == 0)) failure = errno ? errno : EIO;
  if (fd >= 0 && ::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(tmp.c_str(), file_.c_str()) != 0) failure = errno;
  if (failure) {
    log_.error("No se pudieron guardar las preferencias en {0}: {1}", file_.string(), std::strerror(failure));
    if (fd >= 0) ::unlink(tmp.c_str());  // only a file this call made
    return false;
  }
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  dirty_ = false;
  return true;
}

PrefsService::PrefsService(World& world)
    : Service(world), Prefs(world.options().prefsDir.empty() ? defaultDir() : world.options().prefsDir, world.log()) {}

}  // namespace savia
