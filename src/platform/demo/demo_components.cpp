/*
 * Five sample behaviours run on per-frame updates, a delayed call and timed routines, and mostly
 * report through the world's log. The routines begin in start or onEnable and then loop, waiting
 * with co_await between steps and keeping running counts in the component. The spawner turns
 * itself off when it has no template.
 */
#include "platform/demo/demo_components.h"

namespace savia {

SAVIA_REGISTER(Girador)
SAVIA_REGISTER(GeneradorDeClones)
SAVIA_REGISTER(AutoDestruccion)
SAVIA_REGISTER(Latido)
SAVIA_REGISTER(RegistroDeTeclas)

void Girador::update() { transform().rotate(gradosPorSegundo * world().time().deltaTime); }

void GeneradorDeClones::start() {
  if (!plantilla) {
    world().log().error("GeneradorDeClones en \"{0}\" no tiene plantilla; se desactiva", gameObject().path());
    setEnabled(false);
    return;
  }
  startRoutine(generar());
}

Routine GeneradorDeClones::generar() {
  // With maximo at 3 the loop ends after the third clone; zero or less keeps the first test true
  // for good.
  while (maximo <= 0 || creados_ < maximo) {
    co_await seconds(intervalo);
    const glm::vec2 offset = world().random().insideUnitCircle() * radio;
    // The random disc point goes into X and Z, so clones keep the spawner's height: with radio 3,
    // (0.5, -0.2) becomes (1.5, 0, -0.6).
    const glm::vec3 at = transform().position() + glm::vec3(offset.x, 0, offset.y);
    GameObject* clon = world().instantiate(plantilla, at, glm::quat(1, 0, 0, 0));
    if (!clon) co_return;
    ++creados_;
    clon->setName("Clon " + std::to_string(creados_));
    world().log().info("Clon {0} creado en {1}", creados_, at);
  }
}

void AutoDestruccion::start() { invoke("Destruir", retraso); }

void AutoDestruccion::Destruir() {
  world().log().info("{0} se destruye a los {1} s", gameObject().name(), fmt::format("{:.2f}", world().time().time));
  world().destroy(gameObject());
}

void Latido::onEnable() {
  startRoutine(latir());
  startRoutine(contarReal());
}

Routine Latido::latir() {
  for (;;) {
    co_await seconds(periodo);
    ++latidos_;
    world().log().info("Latido {0} a los {1} s de juego", latidos_, fmt::format("{:.2f}", world().time().time));
  }
}

Routine Latido::contarReal() {
  for (int n = 1;; ++n) {
    co_await realSeconds(periodoReal);
    world().log().info("Han pasado {0} s sin escala ({1} objetos en escena)", n * periodoReal, world().objectCount());
  }
}

void RegistroDeTeclas::update() {
  Input& input = world().input();
  for (const KeyCode& k : teclas)
    if (input.getKeyDown(k.name)) world().log().info("Tecla {0} pulsada en el fotograma {1}", k.name, world().time().frameCount);
}

}  // namespace savia
