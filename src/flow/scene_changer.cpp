/*
 * Requests the configured scene in the frame the key goes down, ignoring the result.
 */
#include "flow/scene_changer.h"

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(SceneChanger)

void SceneChanger::update() {
  if (world().service<Input>().getKeyDown("Alpha8")) world().service<SceneService>().loadScene(sceneNameToLoad);
}

}  // namespace savia
