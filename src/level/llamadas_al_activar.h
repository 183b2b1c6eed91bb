#pragma once
#include <vector>

#include "platform/data/level_call.h"
#include "platform/engine.h"

namespace savia {

// Calls level operations when its object becomes active and when it goes
// inactive or is destroyed: a boss that starts its own track as it enters the
// battle and stops it when it falls, a door that lights its lamps. Leaving the
// scene calls nothing.
class LlamadasAlActivar : public Component {
  SAVIA_COMPONENT(LlamadasAlActivar)
 public:
  SAVIA_FIELD(std::vector<LevelCall>, alActivar);
  SAVIA_FIELD(std::vector<LevelCall>, alDesactivar);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace savia
