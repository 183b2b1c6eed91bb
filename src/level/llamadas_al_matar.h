#pragma once
#include <vector>

#include "platform/data/level_call.h"
#include "platform/engine.h"

namespace savia {

// Calls level operations once for every zombie killed while it is active: the
// hero option's HUD flashes its kill image through it. Kills made while it
// was inactive are not announced later.
class LlamadasAlMatar : public Component {
  SAVIA_COMPONENT(LlamadasAlMatar)
 public:
  SAVIA_FIELD(std::vector<LevelCall>, alMatar);
  SAVIA_STATE(int, bajasVistas) = 0;

  void onEnable() override;
  void update() override;
};

}  // namespace savia
