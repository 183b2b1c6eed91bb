#include "combat/barra_salud.h"

#include "platform/render/camera.h"

namespace savia {

SAVIA_REGISTER(BarraSalud)

void BarraSalud::update() {
  Transform* destino = objetivo.get();
  if (!destino) {
    // The bar has nothing left to show once its target is gone.
    world().destroy(gameObject());
    return;
  }
  const glm::vec3 posicion = destino->position() + offset;
  transform().setPosition(posicion);
  if (Camera* camara = Camera::main(world())) {
    const glm::vec3 desdeCamara = posicion - camara->transform().position();
    transform().lookAt(posicion + desdeCamara);
  }
}

}  // namespace savia
