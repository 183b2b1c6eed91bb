/*
 * Has each health in the plant's tree accept the destruction first, and only then destroys the
 * plant.
 */
#include "plants/retirar_planta.h"

#include "combat/salud_entidad.h"
#include "platform/engine.h"

namespace savia {

void retirarPlanta(GameObject& planta) {
  for (SaludEntidad* salud : planta.getComponentsInChildren<SaludEntidad>(true)) salud->AceptarDestruccion();
  planta.world().destroy(planta);
}

}  // namespace savia
