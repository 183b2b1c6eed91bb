/*
 * Looks up the object's character controller when it loads and disables it once; nothing here
 * enables it again.
 */
#include "player/controlador_dispositivos.h"

#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(ControladorDispositivos)

void ControladorDispositivos::awake() {
  // A controller assigned in the level wins over the search on this object; when both come up
  // empty, the error below is the only effect.
  if (!characterController) characterController = handleOf(gameObject().getComponent<CharacterController>());
  CharacterController* controlador = characterController.get();
  if (!controlador) {
    world().log().error("[ControladorDispositivos] No se encontró ningún CharacterController en este objeto ('{0}')",
                        gameObject().name());
    return;
  }
  controlador->setEnabled(false);
  world().log().info("[ControladorDispositivos] CharacterController desactivado permanentemente en '{0}'",
                     gameObject().name());
}

}  // namespace savia
