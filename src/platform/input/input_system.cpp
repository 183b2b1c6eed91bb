#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/player_input.h"

namespace savia {

InputSystem::InputSystem(World& world) : Service(world) {
  // Created after the Input service, so its beginFrame sees this frame's events.
  world.input().registerUiConsumer();
}

void InputSystem::add(PlayerInput& p) {
  if (std::find(players_.begin(), players_.end(), &p) == players_.end()) players_.push_back(&p);
}

void InputSystem::remove(PlayerInput& p) { std::erase(players_, &p); }

void InputSystem::update() {
  const Input& input = world().input();
  // Index loop: a callback may enable or disable players.
  for (std::size_t i = 0; i < players_.size(); ++i) players_[i]->processInput(input);
}

void InputSystem::applyScripted(const ScriptedUiEvent& e) {
  InputActionPhase phase = e.phase == "started"     ? InputActionPhase::Started
                           : e.phase == "performed" ? InputActionPhase::Performed
                                                    : InputActionPhase::Canceled;
  int reached = 0;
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
  for (const ScriptedUiEvent& e : world().input().uiEvents())
    if (e.kind == ScriptedUiEvent::Kind::Action) applyScripted(e);
  update();
}

}  // namespace savia
