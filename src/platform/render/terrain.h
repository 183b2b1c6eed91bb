#pragma once
#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// A ground patch with grass and small detail objects. The renderer draws its
// details at `detailObjectDensity` (0..1) times the global scale of
// QualitySettings, up to `detailObjectDistance` from the camera.
class Terrain final : public Component {
  SAVIA_COMPONENT(Terrain)
 public:
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, size){100, 30, 100};
  SAVIA_FIELD(float, detailObjectDensity) = 1;
  SAVIA_FIELD(float, detailObjectDistance) = 80;
  SAVIA_FIELD(float, wavingGrassStrength) = 0.5f;
  SAVIA_FIELD(float, wavingGrassSpeed) = 0.5f;
  SAVIA_FIELD(float, wavingGrassAmount) = 0.5f;
  SAVIA_FIELD(Color, wavingGrassTint){0.7f, 0.6f, 0.5f, 1};
};

}  // namespace savia
