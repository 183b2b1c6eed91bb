#pragma once
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace savia {

// Hides its object's renderer while something on `obstructionMask` stands
// between the camera and the object, checked every `checkInterval` seconds.
class VisibilityBlocker : public Component {
  SAVIA_COMPONENT(VisibilityBlocker)
 public:
  SAVIA_FIELD(Handle<Camera>, cam);  // the main camera when not set
  SAVIA_FIELD(LayerMask, obstructionMask);
  SAVIA_FIELD(float, checkInterval) = 0.2f;
  SAVIA_STATE(Handle<Renderer>, rend);
  SAVIA_STATE(float, timer) = 0;

  void start() override;
  void update() override;

 private:
  // Whether the view from the camera to the object is blocked by another object.
  bool vistaBloqueada(const Camera& camara) const;
};

}  // namespace savia
