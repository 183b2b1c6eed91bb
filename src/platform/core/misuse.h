#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"

namespace savia {

class GameObject;

// One kind of misuse at a boundary: what was wrong and how to fix it. Declare
// each as a constant at its call site:
//   constexpr MisuseSite kRadioInvalido{"overlapSphere: radio negativo o no numérico",
//                                       "pasa un radio finito y ≥ 0"};
struct MisuseSite {
  std::string_view what;
  std::string_view fix;
};

// Misuse of the engine or of a component (a NaN position, a negative query
// radius, an operation called on an object that cannot do it): the caller
// refuses the call, and the first report of each kind writes one warning
// naming the object, the values and the fix; later ones are only counted, so
// a broken caller running every frame is found without flooding the log.
class MisuseReports : public Service {
 public:
  explicit MisuseReports(World& world) : Service(world) {}

  // Logs the first report of `site` (naming `object` when given, and
  // `detail`, e.g. the values passed); counts every report.
  void report(const MisuseSite& site, std::string_view detail = {}, const GameObject* object = nullptr);
  // How many times `site` was reported (tests and tools).
  int count(const MisuseSite& site) const;

 private:
  struct Seen {
    const MisuseSite* site;
    int count;
  };
  std::vector<Seen> seen_;
};

// Reports `site` through the world's MisuseReports; the caller then refuses:
//   if (!(radius >= 0)) { reportMisuse(world(), kRadioInvalido, fmt::format("{}", radius)); return 0; }
void reportMisuse(World& world, const MisuseSite& site, std::string_view detail = {}, const GameObject* object = nullptr);

}  // namespace savia
