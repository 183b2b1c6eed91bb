#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// Leaves an intro video for the next scene after a fixed (game) time, or at
// once on Return; once per visit.
class VideoToScene : public Component {
  SAVIA_COMPONENT(VideoToScene)
 public:
  SAVIA_FIELD(std::string, nextScene) = "B";
  SAVIA_FIELD(float, waitTimeInSeconds) = 70.14f;
  SAVIA_STATE(float, timer) = 0;
  SAVIA_STATE(bool, sceneChanged) = false;

  static void reflect(Reflect<VideoToScene>& r) { r.message<&VideoToScene::ChangeScene>("ChangeScene"); }

  // Loads nextScene once; a refused load allows another try.
  void ChangeScene();
  void update() override;
};

}  // namespace savia
