#pragma once
#include <vector>

#include "platform/core/service.h"

namespace savia {

class PlayerInput;
struct ScriptedUiEvent;

// Runs the action sets of the enabled player components: once per frame right
// after the Input service has taken the frame's events, and again whenever a
// component asks for an explicit update.
class InputSystem : public Service {
 public:
  explicit InputSystem(World& world);

  // Re-evaluates every enabled player's actions against the current state.
  void update();
  const std::vector<PlayerInput*>& players() const { return players_; }

  void beginFrame() override;

 private:
  friend class PlayerInput;
  void add(PlayerInput& p);
  void remove(PlayerInput& p);
  void applyScripted(const ScriptedUiEvent& e);

  std::vector<PlayerInput*> players_;
};

}  // namespace savia
