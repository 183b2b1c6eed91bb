/*
 * Passes a scene request to the scene service and answers a refusal with an error in the log, so
 * callers need only the boolean.
 */
#include "flow/peticion_de_escena.h"

#include "platform/core/world.h"
#include "platform/scene/scene_service.h"

namespace savia {

bool pedirEscenaOInformar(World& world, const std::string& nombre) {
  if (world.service<SceneService>().loadScene(nombre)) return true;
  world.log().error(
      "No se pudo cargar la escena '{0}'. Revisa el nombre y que la escena forme parte del build "
      "(assets/scenes/{0}.json): la petición fue rechazada.",
      nombre);
  return false;
}

}  // namespace savia
