/*
 * Start validates the fields and reduces the mask to one layer index, then a routine checks that
 * layer at intervals. Each check that finds another active object there resets the count of
 * failures. Enough empty checks in a row switch the object off and end the routine.
 */
#include "level/desactivar_sin_layer.h"

#include <bit>

namespace savia {

SAVIA_REGISTER(DesactivarSinLayer)

void DesactivarSinLayer::start() {
  if (!objetoADesactivar) {
    world().log().error("ERROR: Asigna el Objeto a Desactivar en el Inspector.");
    setEnabled(false);
    return;
  }
  if (targetLayer.bits == 0) {
    world().log().error("ERROR: La máscara de capa 'targetLayer' de '{0}' no es válida o está vacía.",
                        gameObject().name());
    setEnabled(false);
    return;
  }
  // Only the lowest set bit is used: a mask of binary 1100 gives layer 2, and layer 3 is ignored.
  layerIndexObjetivo = std::countr_zero(targetLayer.bits);
  startRoutine(ChequeoPeriodico());
}

bool DesactivarSinLayer::objetoSigueActivo() const {
  GameObject* o = objetoADesactivar.get();
  return o && o->activeInHierarchy();
}

bool DesactivarSinLayer::hayOtroEnLaCapa() const {
  // The object to switch off may itself be on the watched layer; counting it would keep the check
  // from ever failing.
  const GameObject* propio = objetoADesactivar.get();
  for (const GameObject* o : world().activeObjectsOnLayer(layerIndexObjetivo))
    if (o != propio) return true;
  return false;
}

Routine DesactivarSinLayer::ChequeoPeriodico() {
  co_await nextFrame();
  while (!yaDesactivado && objetoSigueActivo()) {
    co_await seconds(intervaloDeteccion);
    // Someone else may have switched the object off (or destroyed it) while
    // we waited: then there is nothing left to do, for good.
    if (!objetoSigueActivo()) break;
    if (hayOtroEnLaCapa()) {
      consecutiveFails = 0;
      continue;
    }
    ++consecutiveFails;
    // With the defaults, three empty checks one second apart are needed; an occupied check after
    // two empty ones starts again from 0.
    if (consecutiveFails >= toleranciaChequeos) {
      GameObject& objeto = *objetoADesactivar.get();
      const std::string& nombreCapa = world().layers().name(layerIndexObjetivo);
      world().log().info("Ausencia del Layer '{0}' confirmada {1} veces. Desactivando: {2}.",
                         nombreCapa.empty() ? std::to_string(layerIndexObjetivo) : nombreCapa, consecutiveFails,
                         objeto.name());
      // State is settled before the switch-off below, because nothing after that call is sure to
      // run.
      yaDesactivado = true;
      setEnabled(false);
      objeto.setActive(false);  // may be our own object: that ends this routine
      co_return;
    }
  }
}

}  // namespace savia
