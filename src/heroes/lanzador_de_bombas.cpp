/*
 * Throws the bomb, then stamps the use time and raises the cooldown flag even when the throw
 * returned null.
 */
#include "heroes/lanzador_de_bombas.h"

#include "heroes/lanzar_explosivo.h"

namespace savia {

GameObject* LanzadorDeBombas::lanzarBomba(std::optional<float> amortiguacionAngular) {
  GameObject* bomba =
      lanzarExplosivo(*this, quibberPrefab, puntoSalida.get(), transform().forward(), fuerzaInicial, amortiguacionAngular);
  tiempoUltimaQuibber = static_cast<float>(world().time().time);
  enCooldown = true;
  return bomba;
}

}  // namespace savia
