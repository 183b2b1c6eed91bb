#include "flow/scene_keys.h"

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(SceneKeys)

void SceneKeys::update() {
  Input& input = world().service<Input>();
  SceneService& escenas = world().service<SceneService>();
  // Both keys are tested every frame; a later accepted request of the frame
  // replaces an earlier one, so Backspace wins when both go down together.
  if (input.getKeyDown("Return")) escenas.loadScene(escenas.activeSceneName());
  if (input.getKeyDown("Backspace") && !escenaRetroceso.empty()) escenas.loadScene(escenaRetroceso);
}

}  // namespace savia
