#include "level/generador_de_clones.h"

#include <string>

namespace savia {

SAVIA_REGISTER(GeneradorDeClones)

void GeneradorDeClones::start() {
  if (!plantilla) {
    world().log().error("GeneradorDeClones en \"{0}\" no tiene plantilla; se desactiva", gameObject().path());
    setEnabled(false);
    return;
  }
  // A clone of its own object (or of an ancestor) carries a spawner of its
  // own, so the population would double every interval.
  if (transform().isChildOf(plantilla.get()->transform())) {
    world().log().error(
        "GeneradorDeClones en \"{0}\" tiene como plantilla \"{1}\", su propio objeto o uno que lo contiene: cada clon "
        "volvería a clonar; se desactiva",
        gameObject().path(), plantilla.get()->path());
    setEnabled(false);
    return;
  }
  startRoutine(generar());
}

Routine GeneradorDeClones::generar() {
  while (maximo <= 0 || creados_ < maximo) {
    co_await seconds(intervalo);
    const glm::vec2 offset = world().random().insideUnitCircle() * radio;
    const glm::vec3 at = transform().position() + glm::vec3(offset.x, 0, offset.y);
    GameObject* clon = world().instantiate(plantilla, at, glm::quat(1, 0, 0, 0));
    if (!clon) co_return;
    ++creados_;
    clon->setName("Clon " + std::to_string(creados_));
    world().log().info("Clon {0} creado en {1}", creados_, at);
  }
}

}  // namespace savia
