/*
 * Clones groups of orbs around the plant on a timer until its lifetime ends, then hands it to
 * retirarPlanta. Both timers count from start, so the first group comes one full interval later,
 * not at once.
 */
#include "plants/lumelle.h"

#include "plants/retirar_planta.h"

namespace savia {

SAVIA_REGISTER(Lumelle)

void Lumelle::start() {
  if (!objetoOriginal) {
    world().log().warning("⚠️ No se asignó el objeto original en el script Lumelle.");
    setEnabled(false);
    return;
  }
  tiempoInicio = world().time().time;
  tiempoUltimoGrupo = tiempoInicio;
}

void Lumelle::update() {
  const float ahora = world().time().time;
  if (ahora - tiempoUltimoGrupo >= tiempoEntreInstancias) {
    CrearGrupoDeInstancias();
    // From now, not from when it was due: small frame delays add up.
    tiempoUltimoGrupo = ahora;
  }
  // Checked after the group, so a group due on the final frame still appears.
  if (ahora - tiempoInicio >= tiempoParaDestruirse && !gameObject().isDestroyed()) retirarPlanta(gameObject());
}

void Lumelle::CrearGrupoDeInstancias() {
  const glm::vec3 base = transform().position();
  Random& azar = world().random();
  for (int i = 0; i < cantidadInstancias; ++i) {
    const glm::vec2 disco = azar.insideUnitCircle();
    const float desvio = azar.range(-rangoAltura, rangoAltura);
    // With the defaults the height is 2 plus -1 to 1, so orbs appear 1 to 3 above the plant's
    // position.
    const glm::vec3 posicion(base.x + disco.x * rangoInstanciacion, base.y + alturaInstanciacion + desvio,
                             base.z + disco.y * rangoInstanciacion);
    if (GameObject* orbe = world().instantiate(objetoOriginal, posicion, glm::quat(1, 0, 0, 0))) orbe->setActive(true);
  }
}

}  // namespace savia
