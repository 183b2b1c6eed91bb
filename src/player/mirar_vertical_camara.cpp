/*
 * Eases the part's local roll toward the negated camera pitch each frame and leaves its other two
 * local angles alone.
 */
#include "player/mirar_vertical_camara.h"

#include <algorithm>

#include "player/angulo_centrado.h"
#include "platform/math/smooth_damp.h"

namespace savia {

SAVIA_REGISTER(MirarVerticalCamara)


float MirarVerticalCamara::rollDeseado(float pitchCamara) const {
  // With the default limits, a pitch of 45 gives -30 and a pitch of -80 gives 60.
  return std::clamp(-pitchCamara, -limiteAbajo, limiteArriba);
}

void MirarVerticalCamara::update() {
  const Transform* cam = camara.get();
  if (!cam) return;
  const float objetivo = rollDeseado(anguloCentrado(cam->eulerAngles().x));
  const glm::vec3 local = transform().localEulerAngles();
  const float roll = anguloCentrado(local.z);
  // The cap at 1 prevents overshoot: at speed 5, a frame of 0.2 seconds or longer lands right on
  // the target.
  const float paso = std::clamp(world().time().deltaTime * velocidadRotacion, 0.f, 1.f);
  transform().setLocalEulerAngles({local.x, local.y, roll + deltaAngle(roll, objetivo) * paso});
}

}  // namespace savia
