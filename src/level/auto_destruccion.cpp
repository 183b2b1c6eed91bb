/*
 * Start schedules Destruir by its name, so that string must match the one registered in reflect.
 */
#include "level/auto_destruccion.h"

namespace savia {

SAVIA_REGISTER(AutoDestruccion)

void AutoDestruccion::start() { invoke("Destruir", retraso); }

void AutoDestruccion::Destruir() {
  world().log().info("{0} se destruye a los {1} s", gameObject().name(), fmt::format("{:.2f}", world().time().time));
  world().destroy(gameObject());
}

}  // namespace savia
