/*
 * Fires bursts for a bot, one step per call: a call either starts a reload, fires one due shot or
 * grants a new burst, and the counters it changes live in the bot.
 */
#include "heroes/rafaga_disparos.h"

#include "heroes/vornak_shoot.h"

namespace savia {

void dispararEnRafaga(VornakShoot& shooter, EstadoRafaga estado, const ReglaRafaga& regla, const glm::vec3& direccion,
                      bool seMueve) {
  if (shooter.EstaRecargando()) return;
  if (shooter.municionActual <= 0) {
    shooter.IniciarRecarga();
    return;
  }
  const double ahora = shooter.world().time().time;
  if (estado.disparosRestantes > 0) {
    if (ahora >= static_cast<double>(estado.tiempoSiguienteDisparo) - kTimeEpsilon) {
      shooter.Disparar(direccion, seMueve);
      --estado.disparosRestantes;
      estado.tiempoSiguienteDisparo = static_cast<float>(ahora) + shooter.tiempoEntreDisparos;
    }
    return;
  }
  // The burst interval counts from the grant, not from the last shot. A grant at 10.0 with an
  // interval of 1 allows the next at 11.0, if the burst is spent.
  if (ahora >= static_cast<double>(estado.tiempoSiguienteRafaga) - kTimeEpsilon) {
    estado.disparosRestantes = regla.disparosPorRafaga;
    if (regla.primerDisparoSinEspera) estado.tiempoSiguienteDisparo = static_cast<float>(ahora);
    estado.tiempoSiguienteRafaga = static_cast<float>(ahora) + regla.tiempoEntreRafagas;
  }
}

}  // namespace savia
