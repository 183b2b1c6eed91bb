/*
 * Keeps one kill total per run, raised by one and read on demand.
 */
#include "combat/bajas_de_zombies.h"

#include "platform/core/run_scoped.h"

namespace savia {

void anotarBajaDeZombie(World& world) { ++runScoped<BajasDeZombies>(world).total; }

int bajasDeZombies(World& world) { return runScoped<BajasDeZombies>(world).total; }

}  // namespace savia
