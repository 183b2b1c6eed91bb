#include "level/auto_destroy_on_clone.h"

namespace savia {

SAVIA_REGISTER(AutoDestroyOnClone)

void AutoDestroyOnClone::onEnable() {
  // Deactivating the object ends the wait; merely disabling this component
  // (as a pause does) leaves it running, and enabling it again must not
  // start the count over.
  if (espera_.running()) return;
  espera_.start(DestruirTrasEspera());
}

Routine AutoDestroyOnClone::DestruirTrasEspera() {
  co_await realSeconds(tiempoParaDestruir);
  world().destroy(gameObject());
}

}  // namespace savia
