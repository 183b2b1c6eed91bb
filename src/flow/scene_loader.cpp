/*
 * Stops an unconfigured name before any request is made; pedirEscenaOInformar logs refusals
 * itself, so only an accepted request is logged here.
 */
#include "flow/scene_loader.h"

#include "flow/peticion_de_escena.h"

namespace savia {

SAVIA_REGISTER(SceneLoader)

void SceneLoader::LoadTargetScene() {
  if (targetSceneName.empty() || targetSceneName == kSinConfigurar) {
    world().log().error("El nombre de la escena objetivo no ha sido configurado. Por favor, revísalo en el Inspector.");
    return;
  }
  if (pedirEscenaOInformar(world(), targetSceneName)) world().log().info("Cambiando a la escena: {0}", targetSceneName);
}

}  // namespace savia
