#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

struct InputActionContext;

// Leaves a title screen for the next scene on an input action or Return,
// once per visit: it switches its object's action input off, saves the
// preferences and loads the scene.
class LoadSceneEventHandler : public Component {
  SAVIA_COMPONENT(LoadSceneEventHandler)
 public:
  SAVIA_FIELD(std::string, sceneToLoad);
  SAVIA_STATE(bool, isLoading) = false;

  static void reflect(Reflect<LoadSceneEventHandler>& r) {
    r.message<&LoadSceneEventHandler::CargarEscena>("CargarEscena");
  }

  // Input action callback: loads when the action is performed.
  void LoadSceneFromInputEvent(const InputActionContext& context);
  // Loads sceneToLoad unless a load is under way; an empty name only warns.
  // A refused load turns the action input back on and allows another try.
  void CargarEscena();
  void update() override;
};

}  // namespace savia
