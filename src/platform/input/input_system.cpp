/*
 * Drives the action sets of the registered players once Input has taken in a frame's events.
 * beginFrame first applies scripted action events to the matching actions, then has the players
 * process the input state. players_ holds plain pointers that add and remove maintain, so a player
 * has to be removed before it is destroyed.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/player_input.h"

namespace savia {

InputSystem::InputSystem(World& world) : Service(world, ServiceStage::Readers) {
  // Scripted action events are consumed here; the Input service stops
  // reporting them as lost. Its beginFrame runs first (ServiceStage::Devices).
  world.service<Input>().registerUiConsumer();
}

// A second entry would make the player process its input twice per update, so a repeated add is
// ignored.
void InputSystem::add(PlayerInput& p) {
  if (std::find(players_.begin(), players_.end(), &p) == players_.end()) players_.push_back(&p);
}

void InputSystem::remove(PlayerInput& p) { std::erase(players_, &p); }

void InputSystem::update() {
  const Input& input = world().service<Input>();
  // Index loop: a callback may enable or disable players.
  for (std::size_t i = 0; i < players_.size(); ++i) players_[i]->processInput(input);
}

void InputSystem::applyScripted(const ScriptedUiEvent& e) {
  InputActionPhase phase;
  if (e.phase == "started") phase = InputActionPhase::Started;
  else if (e.phase == "performed") phase = InputActionPhase::Performed;
  else if (e.phase == "canceled" || e.phase == "cancelled") phase = InputActionPhase::Canceled;
  else {
    world().log().error("Evento de acción \"{0}\": fase \"{1}\" desconocida (\"started\", \"performed\" o \"canceled\")",
                        e.target, e.phase);
    return;
  }
  int reached = 0;
  // One event can reach several players. Those without a set, or without an enabled action of that
  // name, are passed over, and the warning below appears when reached stays 0.
  for (std::size_t i = 0; i < players_.size(); ++i) {
    PlayerInput* p = players_[i];
    InputActionSet* set = p->actionSet();
    InputAction* action = set ? set->findAction(e.target) : nullptr;
    if (!action || !action->enabled()) continue;
    action->applyScripted(phase, e.value);
    ++reached;
  }
  if (!reached)
    world().log().warning("Script de entrada: ninguna acción habilitada se llama \"{0}\" (fase \"{1}\")", e.target, e.phase);
}

void InputSystem::beginFrame() {
  for (const ScriptedUiEvent& e : world().service<Input>().uiEvents())
    if (e.kind == ScriptedUiEvent::Kind::Action) applyScripted(e);
  update();
}

}  // namespace savia
