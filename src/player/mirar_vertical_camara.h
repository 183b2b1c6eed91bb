#pragma once
#include "platform/engine.h"

namespace savia {

// Tilts a part (an arm holding the weapon) with the camera's pitch: its local
// roll follows the camera's pitch, within a lowest and a highest tilt.
class MirarVerticalCamara : public Component {
  SAVIA_COMPONENT(MirarVerticalCamara)
 public:
  SAVIA_FIELD(Handle<Transform>, camara);
  SAVIA_FIELD(float, velocidadRotacion) = 5;
  SAVIA_FIELD(float, limiteAbajo) = 30;
  SAVIA_FIELD(float, limiteArriba) = 60;

  void update() override;

  // The roll this part heads for when the camera's pitch is `pitchCamara`
  // (degrees, in -180..180).
  float rollDeseado(float pitchCamara) const;
};

}  // namespace savia
