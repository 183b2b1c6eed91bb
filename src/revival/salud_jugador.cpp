#include "revival/salud_jugador.h"

#include <cmath>

namespace savia {

SAVIA_REGISTER(SaludJugador)

namespace {

void clonarPantalla(World& world, const Template& plantilla) {
  if (!plantilla) return;
  const Transform& propia = plantilla.get()->transform();
  if (GameObject* clon = world.instantiate(plantilla, propia.position(), propia.rotation())) clon->setActive(true);
}

}  // namespace

void SaludJugador::start() { saludActual = saludMaxima; }

void SaludJugador::RecibirDaño(float cantidad) {
  // While the revival or game-over screen is up the player is already down:
  // another hit must not stack a second screen (nor spend a second revival).
  if (caido_ || std::isnan(cantidad)) return;
  saludActual -= cantidad;
  if (saludActual <= 0) {
    saludActual = 0;
    Morir();
  }
}

void SaludJugador::Morir() {
  caido_ = true;
  if (vecesRevivido >= maxRevividas) {
    MostrarGameOver();
    return;
  }
  if (GameObject* jugador = objetoJugador.get()) jugador->setActive(false);
  clonarPantalla(world(), pantallaRevivirPrefab);
}

void SaludJugador::MostrarGameOver() { clonarPantalla(world(), pantallaGameOverPrefab); }

void SaludJugador::Revivir() {
  vecesRevivido += 1;
  saludActual = saludMaxima / 2;
  caido_ = false;
  if (GameObject* jugador = objetoJugador.get()) jugador->setActive(true);
}

}  // namespace savia
