#pragma once
#include <glm/glm.hpp>

#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/data/asset.h"
#include "platform/data/codecs.h"
#include "platform/render/ray.h"
#include "platform/render/render_texture.h"

namespace savia {

class World;

// A perspective camera looking along its object's +Z (right +X, up +Y).
// "Enabled" is the component's own flag (`enabled` in data files,
// setEnabled() in code).
class Camera : public Component {
  SAVIA_COMPONENT(Camera)
 public:
  SAVIA_FIELD(float, fieldOfView) = 60;        // vertical, degrees
  SAVIA_FIELD(float, nearClipPlane) = 0.3f;
  SAVIA_FIELD(float, farClipPlane) = 1000;
  SAVIA_FIELD(float, depth) = 0;               // draw order: lower first, the highest ends on top
  SAVIA_FIELD(LayerMask, cullingMask) = LayerMask::everything();
  SAVIA_FIELD(Color, backgroundColor){0.19f, 0.30f, 0.47f, 1};
  SAVIA_FIELD(Asset<RenderTexture>, targetTexture);  // empty: draws to the screen
  SAVIA_FIELD(bool, reflection) = false;             // mirrored view for a water plane

  // The camera the player looks through: the first active and enabled camera
  // on an object tagged "MainCamera"; failing that, the first active and
  // enabled camera that draws to the screen (not into a texture, not a
  // reflection). Null when there is none.
  static Camera* main(World& world);
  // Every awake camera, in the order they woke up (active or not).
  static std::vector<Camera*> all(World& world);

  // Width / height of what it draws into: its target texture, else the screen
  // (Input::screenWidth/Height).
  float aspect() const;

  // Viewport: (0,0) bottom left, (1,1) top right, z = distance in front of
  // the camera. Screen: pixels from the bottom left.
  Ray viewportPointToRay(const glm::vec3& viewport) const;  // origin on the near plane
  Ray screenPointToRay(const glm::vec3& screen) const;
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

  // For the renderer, in OpenGL conventions (right-handed view space looking
  // down -Z, clip depth -1..1). Scale of the camera's object is ignored.
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;

  // Takes over the other camera's optics, culling, background and target
  // texture. Its own pose, enabled flag and reflection flag stay.
  void copyFrom(const Camera& other);

  void awake() override;
  void onDestroy() override;

 private:
  glm::vec2 pixelSize() const;
};

}  // namespace savia
