/*
 * Enabling takes the current kill total as baseline; update then catches up one kill at a time, so
 * a rise from 4 to 6 runs the list twice.
 */
#include "level/llamadas_al_matar.h"

#include "combat/bajas_de_zombies.h"

namespace savia {

SAVIA_REGISTER(LlamadasAlMatar)

void LlamadasAlMatar::onEnable() { bajasVistas = bajasDeZombies(world()); }

void LlamadasAlMatar::update() {
  const int total = bajasDeZombies(world());
  while (bajasVistas < total) {
    ++bajasVistas;
    for (const LevelCall& llamada : alMatar) llamada.call();
  }
}

}  // namespace savia
