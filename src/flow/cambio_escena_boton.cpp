/*
 * Ties a button click to a scene load that also restores normal time.
 */
#include "flow/cambio_escena_boton.h"

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(CambioEscenaBoton)

void CambioEscenaBoton::start() {
  UiButton* boton = miBoton.get();
  if (!boton) {
    world().log().error("¡No has asignado el botón en el Inspector!");
    return;
  }
  boton->onClick.addListener(lifeToken(), [this] { CambiarEscena(); });
}

void CambioEscenaBoton::CambiarEscena() {
  if (nombreEscenaACargar.empty()) {
    world().log().warning("El nombre de la escena está vacío.");
    return;
  }
  // Time resumes only after the load is accepted, so a refusal leaves a paused game paused.
  if (world().service<SceneService>().loadScene(nombreEscenaACargar)) world().setTimeScale(1);
}

}  // namespace savia
