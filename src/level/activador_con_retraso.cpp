/*
 * Clears the way at start, then hands over to a routine that waits in scaled game time and
 * switches the target on.
 */
#include "level/activador_con_retraso.h"

namespace savia {

SAVIA_REGISTER(ActivadorConRetraso)

void ActivadorConRetraso::start() {
  GameObject* objeto = objetoAActivar.get();
  if (!objeto) {
    world().log().error("ERROR: Asigna el Objeto a Activar en el Inspector.");
    setEnabled(false);
    return;
  }
  // A target that is already on stays on during the wait, so the later setActive(true) changes
  // nothing unless something switches it off meanwhile.
  if (objeto->activeSelf()) {
    world().log().warning("El objeto '" + objeto->name() +
                          "' ya estaba activo. El script continuará el temporizador, pero la activación será "
                          "redundante.");
  } else {
    objeto->setActive(false);
  }
  startRoutine(CuentaRegresiva());
}

Routine ActivadorConRetraso::CuentaRegresiva() {
  {
    // The inner braces end this raw pointer's scope before the wait, so the code after it has to
    // ask the handle again.
    GameObject* objeto = objetoAActivar.get();
    world().log().info("Cuenta regresiva iniciada. Activando '{0}' en {1} segundos.", objeto ? objeto->name() : "",
                       tiempoDeEspera);
  }
  co_await seconds(tiempoDeEspera);
  // The object may have been destroyed while we waited: the handle is empty then.
  if (GameObject* objeto = objetoAActivar.get(); objeto && !objeto->isDestroyed()) {
    objeto->setActive(true);
    world().log().info("¡Activación exitosa de: " + objeto->name() + "!");
  }
}

}  // namespace savia
