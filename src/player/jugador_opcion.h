#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// One hero option of the selection scene, as the level fills it: its preview
// model and the button that picks it. The template it spawns is the
// selector's entry of the same index in `prefabsDeJuego`.
struct JugadorOpcion {
  SAVIA_RECORD(JugadorOpcion)
  SAVIA_FIELD(std::string, nombre);  // display name, for the level designer
  SAVIA_FIELD(Handle<GameObject>, gameObjectEnEscena);
  SAVIA_FIELD(Handle<UiButton>, botonDeSeleccion);
};

}  // namespace savia
