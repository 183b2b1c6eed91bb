/*
 * Logs the first report of each misuse site and only counts the later ones, with reportMisuse as
 * the way in through the world's service.
 */
#include "platform/core/misuse.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

void MisuseReports::report(const MisuseSite& site, std::string_view detail, const GameObject* object) {
  // Sites are matched by address, not by text: two constants with the same wording count apart,
  // and a site must outlive this list.
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.site == &site; });
  if (it != seen_.end()) {
    ++it->count;
    return;
  }
  seen_.push_back({&site, 1});
  std::string line(site.what);
  if (object) line += " en \"" + object->path() + "\"";
  if (!detail.empty()) line += " (" + std::string(detail) + ")";
  line += ". " + std::string(site.fix) + ". Los casos siguientes no se registran.";
  // Passed as an argument, so braces in a name or detail are not read as placeholders.
  world().log().warning("{0}", line);
}

int MisuseReports::count(const MisuseSite& site) const {
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.site == &site; });
  return it == seen_.end() ? 0 : it->count;
}

void reportMisuse(World& world, const MisuseSite& site, std::string_view detail, const GameObject* object) {
  world.service<MisuseReports>().report(site, detail, object);
}

}  // namespace savia
