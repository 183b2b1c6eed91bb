#include "platform/render/light.h"

namespace savia {

SAVIA_REGISTER(Light)

void Light::reflect(Reflect<Light>& r) {
  r.field("type", &Light::lightType)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows);
}

}  // namespace savia
