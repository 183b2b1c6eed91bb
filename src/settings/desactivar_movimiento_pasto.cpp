/*
 * Zeroes the grass wave strength, speed and amount once at start, and does nothing if its object
 * has no Terrain.
 */
#include "settings/desactivar_movimiento_pasto.h"

#include "platform/render/terrain.h"

namespace savia {

SAVIA_REGISTER(DesactivarMovimientoPasto)

void DesactivarMovimientoPasto::start() {
  Terrain* terreno = gameObject().getComponent<Terrain>();
  if (!terreno) return;
  terreno->wavingGrassStrength = 0;
  terreno->wavingGrassSpeed = 0;
  terreno->wavingGrassAmount = 0;
}

}  // namespace savia
