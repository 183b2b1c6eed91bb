/*
 * Requests the configured scene when E goes down or the CargarEscena message arrives.
 */
#include "flow/cambiar_escena_con_e.h"

#include "flow/peticion_de_escena.h"

namespace savia {

SAVIA_REGISTER(CambiarEscenaConE)

void CambiarEscenaConE::update() {
  if (world().service<Input>().getKeyDown("E")) CargarEscena();
}

void CambiarEscenaConE::CargarEscena() {
  // An empty name is reported here and never reaches the scene request.
  if (nombreDeLaEscenaDestino.empty()) {
    world().log().error("Error: Asigna el nombre de la escena de destino en el Inspector del script CambiarEscenaConE.");
    return;
  }
  pedirEscenaOInformar(world(), nombreDeLaEscenaDestino);
}

}  // namespace savia
