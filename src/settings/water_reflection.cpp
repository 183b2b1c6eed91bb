/*
 * Places the reflection camera each frame by mirroring the main camera's position and directions
 * in the plane's local space. Validate must have found both cameras first, or update does nothing.
 */
#include "settings/water_reflection.h"

#include <glm/glm.hpp>

namespace savia {

SAVIA_REGISTER(WaterReflection)

void WaterReflection::awake() {
  mainCamera = handleOf(Camera::main(world()));
  reflectionCamera = handleOf(gameObject().getComponent<Camera>());
  Validate();
}

void WaterReflection::start() {
  // The main camera may wake after this object in its scene: look again once
  // every object is awake.
  if (isReady) return;
  if (!mainCamera) mainCamera = handleOf(Camera::main(world()));
  Validate();
}

void WaterReflection::Validate() {
  if (Camera* principal = mainCamera.get()) mainCamTransform_ = handleOf(&principal->transform());
  if (Camera* reflejo = reflectionCamera.get()) reflectionCamTransform_ = handleOf(&reflejo->transform());
  isReady = mainCamera && reflectionCamera;
  if (copyCameraParamerers && isReady) {
    // Cleared so that the second Validate call, from start, does not copy again.
    copyCameraParamerers = false;
    reflectionCamera->copyFrom(*mainCamera);
    // Set after the copy, so the output goes here whatever the copy brought over.
    reflectionCamera->targetTexture = outputTexture;
  }
}

void WaterReflection::update() {
  if (!isReady) return;
  Transform* principal = mainCamTransform_.get();
  Transform* reflejo = reflectionCamTransform_.get();
  Transform* plano = reflectionPlane.get();
  if (!principal || !reflejo || !plano) return;
  // Negating local y reflects across the plane. With an unrotated, unscaled plane at the origin
  // and no offset, a camera at (2, 5, 3) is mirrored to (2, −5, 3).
  const glm::vec3 espejo{1, -1, 1};
  const glm::vec3 adelante = plano->transformDirection(plano->inverseTransformDirection(principal->forward()) * espejo);
  const glm::vec3 arriba = plano->transformDirection(plano->inverseTransformDirection(principal->up()) * espejo);
  const glm::vec3 puntoLocal = plano->inverseTransformPoint(principal->position() + glm::vec3{0, verticalOffset, 0});
  const glm::vec3 posicion = plano->transformPoint(puntoLocal * espejo);
  reflejo->setPosition(posicion);
  reflejo->lookAt(posicion + adelante, arriba);
}

}  // namespace savia
