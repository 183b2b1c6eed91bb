#pragma once
#include "platform/engine.h"

namespace savia {

// The run's count of zombies that ran out of health: the kill signal. A
// zombie cannot point at the cloned hero option that announces its death, so
// it only raises this count; whoever announces kills watches it.
struct BajasDeZombies {
  int total = 0;
};

// Counts one kill in this run.
void anotarBajaDeZombie(World& world);
// Kills counted so far in this run.
int bajasDeZombies(World& world);

}  // namespace savia
