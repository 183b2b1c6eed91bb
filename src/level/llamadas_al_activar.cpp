#include "level/llamadas_al_activar.h"

namespace savia {

SAVIA_REGISTER(LlamadasAlActivar)

void LlamadasAlActivar::onEnable() {
  for (const LevelCall& llamada : alActivar) llamada.call();
}

void LlamadasAlActivar::onDisable() {
  // The scene going away takes the targets with it: nothing to undo.
  if (world().isUnloadingScene() || world().isShuttingDown()) return;
  for (const LevelCall& llamada : alDesactivar) llamada.call();
}

}  // namespace savia
