/*
 * Enabling starts two independent endless routines, one waiting in game time and the other in real
 * time.
 */
#include "level/latido.h"

namespace savia {

SAVIA_REGISTER(Latido)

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

// The count n is local and starts at 1 in each new routine, unlike latidos_; a period of 5 logs 5,
// 10, 15.
Routine Latido::contarReal() {
  for (int n = 1;; ++n) {
    co_await realSeconds(periodoReal);
    world().log().info("Han pasado {0} s sin escala ({1} objetos en escena)", n * periodoReal, world().objectCount());
  }
}

}  // namespace savia
