#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// On a hero's head: turns it towards the nearest target around it, within a
// nod and a sideways turn it cannot exceed; with nobody near it returns to
// its rest pose.
class PlayerHeadLook : public Component {
  SAVIA_COMPONENT(PlayerHeadLook)
 public:
  static constexpr int kMaxCandidatos = 64;

  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(float, searchRadius) = 15;
  SAVIA_FIELD(float, maxVerticalAngle) = 45;
  SAVIA_FIELD(float, minVerticalAngle) = -45;
  SAVIA_FIELD(float, maxHorizontalAngle) = 60;
  SAVIA_FIELD(float, rotationSpeed) = 5;
  SAVIA_STATE(Handle<Transform>, currentTarget);
  // The rest pose, as local Euler angles in degrees.
  SAVIA_STATE(glm::vec3, initialLocalRotation){0};

  void start() override;
  void update() override;

  // The root of the nearest collider on `targetLayer` within `searchRadius`,
  // leaving out the head's own hero; null when there is none.
  Transform* BuscarObjetivo();
};

}  // namespace savia
