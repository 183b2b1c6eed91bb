#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// Forces a fixed resolution at start and after every scene load, repeating
// the request for about a second so it outlasts any other change made
// around the load (the stored resolution of the settings included). One
// instance per run survives scene loads; a later one destroys itself.
class ForceResolution169 : public Component {
  SAVIA_COMPONENT(ForceResolution169)
 public:
  static constexpr int kRepeticiones = 10;
  static constexpr float kIntervalo = 0.1f;

  SAVIA_FIELD(int, ancho) = 1024;
  SAVIA_FIELD(int, alto) = 576;
  SAVIA_FIELD(bool, pantallaCompleta) = true;

  // The run's instance, or null.
  static ForceResolution169* instance(World& world);

  // Starts the enforcing routine again (a running one starts over).
  void AplicarResolucionInicial();

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  Routine forzar();

  RoutineSlot forzado_{this};
  ListenerId suscripcion_ = 0;  // to the scene-loaded notification while enabled
  bool suscrito_ = false;
};

}  // namespace savia
