#pragma once
// Binds level callbacks to the project's action maps through a PlayerInput on
// the object, the way a level's input set-up does, so the tests press keys.
#include <string>
#include <utility>
#include <vector>

#include "combat/combat_fixture.h"
#include "platform/input/actions.h"
#include "platform/input/input_system.h"
#include "platform/input/player_input.h"
#include "platform/data/asset_store.h"

namespace savia::test {

// Adds a PlayerInput with the project's actions to a detached object, with
// one binding per (action, callback) pair aimed at the object itself.
inline PlayerInput& enlazarAcciones(World& world, GameObject& objeto,
                                    const std::vector<std::pair<std::string, std::string>>& enlaces) {
  auto& entrada = objeto.addComponent<PlayerInput>();
  std::string error;
  entrada.actions = world.service<AssetStore>().load<InputActionAsset>("input/acciones.json", error);
  EXPECT_TRUE(entrada.actions) << error;
  for (auto& [accion, mensaje] : enlaces) entrada.actionEvents.push_back({accion, objeto.handle(), mensaje});
  return entrada;
}

// An action value as an input script would send it.
inline void accion(World& world, const std::string& nombre, glm::vec2 valor, const std::string& fase) {
  world.service<Input>().uiEvent({ScriptedUiEvent::Kind::Action, nombre, valor, fase});
}

}  // namespace savia::test
