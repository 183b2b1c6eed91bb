/*
 * Adds up unscaled frame time, so a zero time scale does not stop the count towards destroying
 * both objects.
 */
#include "level/auto_destroy_manager.h"

namespace savia {

SAVIA_REGISTER(AutoDestroyManager)

void AutoDestroyManager::update() {
  GameObject* objeto = objetoAEliminar.get();
  if (!objeto) {
    world().destroy(gameObject());
    return;
  }
  contador += world().time().unscaledDeltaTime;
  if (contador >= tiempoParaDestruir) {
    world().destroy(*objeto);
    world().destroy(gameObject());
  }
}

}  // namespace savia
