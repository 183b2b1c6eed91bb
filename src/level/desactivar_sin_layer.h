#pragma once
#include "platform/engine.h"

namespace savia {

// Switches an object off once no other active object is left on a layer,
// confirmed by several checks in a row so a brief gap (a zombie replaced by
// its next form, say) does not trigger it.
class DesactivarSinLayer : public Component {
  SAVIA_COMPONENT(DesactivarSinLayer)
 public:
  Handle<GameObject> objetoADesactivar;
  LayerMask targetLayer;
  float intervaloDeteccion = 1;
  int toleranciaChequeos = 3;
  bool yaDesactivado = false;
  int consecutiveFails = 0;
  int layerIndexObjetivo = -1;

  static void reflect(Reflect<DesactivarSinLayer>& r) {
    r.field("objetoADesactivar", &DesactivarSinLayer::objetoADesactivar)
        .field("targetLayer", &DesactivarSinLayer::targetLayer)
        .field("intervaloDeteccion", &DesactivarSinLayer::intervaloDeteccion)
        .field("toleranciaChequeos", &DesactivarSinLayer::toleranciaChequeos)
        .field("yaDesactivado", &DesactivarSinLayer::yaDesactivado)
        .field("consecutiveFails", &DesactivarSinLayer::consecutiveFails)
        .field("layerIndexObjetivo", &DesactivarSinLayer::layerIndexObjetivo);
  }

  void start() override;

 private:
  Routine ChequeoPeriodico();
  bool objetoSigueActivo() const;
  bool hayOtroEnLaCapa() const;
};

}  // namespace savia
