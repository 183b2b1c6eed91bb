#include "player/mirar_camara.h"

#include "heroes/disparo_heroe.h"
#include "platform/render/camera.h"

namespace savia {

SAVIA_REGISTER(MirarCamara)

void MirarCamara::update() {
  const Camera* principal = Camera::main(world());
  if (!principal) return;
  const glm::vec3 desdeCamara = transform().position() - principal->transform().position();
  // On the camera itself there is no direction to face; keep the last one.
  if (glm::dot(desdeCamara, desdeCamara) <= 0) return;
  transform().setRotation(rotacionHacia(desdeCamara));
}

}  // namespace savia
