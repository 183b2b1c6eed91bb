/*
 * Counts scaled time towards the scene change, which Return can bring forward.
 */
#include "flow/video_to_scene.h"

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(VideoToScene)

void VideoToScene::update() {
  if (sceneChanged) return;
  timer += world().time().deltaTime;
  if (timer >= waitTimeInSeconds) ChangeScene();
  if (world().service<Input>().getKeyDown("Return")) ChangeScene();
}

void VideoToScene::ChangeScene() {
  if (sceneChanged) return;
  // A refusal leaves the flag false, so update can ask again.
  sceneChanged = world().service<SceneService>().loadScene(nextScene);
}

}  // namespace savia
