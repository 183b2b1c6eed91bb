#pragma once
#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// A ground patch with grass and small detail objects. The renderer draws its
// details at `detailObjectDensity` (0..1) times the global scale of
// QualitySettings, up to `detailObjectDistance` from the camera.
class Terrain : public Component {
  SAVIA_COMPONENT(Terrain)
 public:
  glm::vec3 size{100, 30, 100};
  float detailObjectDensity = 1;
  float detailObjectDistance = 80;
  float wavingGrassStrength = 0.5f;
  float wavingGrassSpeed = 0.5f;
  float wavingGrassAmount = 0.5f;
  Color wavingGrassTint{0.7f, 0.6f, 0.5f, 1};

  static void reflect(Reflect<Terrain>& r);
};

}  // namespace savia
