/*
 * Measures both heroes' distance to this object while the prompt exists; that one test decides
 * whether the prompt shows and whether the key is read.
 */
#include "flow/zona_cambio_escena.h"

#include <glm/glm.hpp>

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(ZonaCambioEscena)

void ZonaCambioEscena::start() {
  if (GameObject* texto = textoUI.get()) texto->setActive(false);
}

bool ZonaCambioEscena::dentro(const Handle<Transform>& jugador) const {
  const Transform* t = jugador.get();
  // An unset hero counts as outside; a distance equal to rangoActivacion counts as inside.
  return t && glm::distance(t->position(), transform().position()) <= rangoActivacion;
}

void ZonaCambioEscena::update() {
  GameObject* texto = textoUI.get();
  if (!texto) return;
  if (!dentro(jugador1) && !dentro(jugador2)) {
    texto->setActive(false);
    return;
  }
  texto->setActive(true);
  if (world().service<Input>().getKeyDown(teclaAccion.name)) world().service<SceneService>().loadScene(nombreEscenaDestino);
}

}  // namespace savia
