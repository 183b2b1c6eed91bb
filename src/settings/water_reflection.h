#pragma once
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"

namespace savia {

// Keeps the camera on its object mirrored below a water plane, so it sees
// what the main camera would see reflected in it.
class WaterReflection : public Component {
  SAVIA_COMPONENT(WaterReflection)
 public:
  SAVIA_STATE(Handle<Camera>, mainCamera);
  SAVIA_STATE(Handle<Camera>, reflectionCamera);
  SAVIA_FIELD(Handle<Transform>, reflectionPlane);
  SAVIA_FIELD(Asset<RenderTexture>, outputTexture);
  // Spelled as the levels know it.
  SAVIA_FIELD(bool, copyCameraParamerers) = false;
  SAVIA_FIELD(float, verticalOffset) = 0;
  SAVIA_STATE(bool, isReady) = false;

  // Finds both cameras' transforms; ready only with both. With
  // copyCameraParamerers set, copies the main camera's settings into the
  // reflection camera once and points it at outputTexture.
  void Validate();

  void awake() override;
  void start() override;
  void update() override;

 private:
  Handle<Transform> mainCamTransform_;        // kept once found
  Handle<Transform> reflectionCamTransform_;  // kept once found
};

}  // namespace savia
