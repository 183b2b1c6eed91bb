/*
 * A performed input passes the cooldown and block checks, throws and arms the bomb and greys the
 * icon; update then ends the cooldown once per use.
 */
#include "heroes/quibber_bomb.h"

#include "heroes/quibber_explosion.h"

namespace savia {

SAVIA_REGISTER(QuibberBomb)
SAVIA_ACTION_CALLBACK(QuibberBomb, OnLanzarQuibber)

void QuibberBomb::start() { icono_.tomarColores(imagenCooldown.get()); }

bool QuibberBomb::Lista() const {
  // Thrown at 30 s with a cooldown of 20, it is ready from about 50 s; the initial minus infinity
  // makes the first throw ready at once.
  return world().time().time >=
         static_cast<double>(tiempoUltimaQuibber) + static_cast<double>(cooldown) - kTimeEpsilon;
}

void QuibberBomb::OnLanzarQuibber(const InputActionContext& ctx) {
  if (ctx.performed() && Lista() && !bloqueadoPorIA) ActivarHabilidad();
}

void QuibberBomb::ActivarHabilidad() {
  if (GameObject* bomba = lanzarBomba(kAmortiguacionAngular))
    bomba->addComponent<QuibberExplosion>().Configurar(tiempoAntesDeExplotar, daño, radioDaño, efectoExplosion);
  icono_.alUsar(imagenCooldown.get(), Color::white());
}

void QuibberBomb::update() {
  if (!enCooldown || !Lista()) return;
  enCooldown = false;
  icono_.alEstarLista(imagenCooldown.get());
}

}  // namespace savia
