#pragma once
#include "platform/engine.h"

namespace savia {

// Switches an object off once no other active object is left on a layer,
// confirmed by several checks in a row so a brief gap (a zombie replaced by
// its next form, say) does not trigger it.
class DesactivarSinLayer : public Component {
  SAVIA_COMPONENT(DesactivarSinLayer)
 public:
  SAVIA_FIELD(Handle<GameObject>, objetoADesactivar);
  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(float, intervaloDeteccion) = 1;
  SAVIA_FIELD(int, toleranciaChequeos) = 3;
  SAVIA_STATE(bool, yaDesactivado) = false;
  SAVIA_STATE(int, consecutiveFails) = 0;
  SAVIA_STATE(int, layerIndexObjetivo) = -1;

  void start() override;

 private:
  Routine ChequeoPeriodico();
  bool objetoSigueActivo() const;
  bool hayOtroEnLaCapa() const;
};

}  // namespace savia
