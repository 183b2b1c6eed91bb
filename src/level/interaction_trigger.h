#pragma once
#include <vector>

#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace savia {

// A zone the player has to stand in for `interactionTime` seconds, with an
// on-screen countdown. When it runs out one of two lists is switched on
// (which one depends on whether anything is active on `secondaryLayer`),
// another list is switched off, and the trigger switches itself off.
class InteractionTrigger : public Component {
  SAVIA_COMPONENT(InteractionTrigger)
 public:
  SAVIA_FIELD(float, detectionRadius) = 3;
  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(LayerMask, secondaryLayer);
  SAVIA_FIELD(float, interactionTime) = 3;
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objectsToDeactivate);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objectsToActivate);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, secondaryObjectsToActivate);
  SAVIA_FIELD(Handle<UiText>, countdownText);
  SAVIA_STATE(bool, isTargetDetected) = false;
  SAVIA_STATE(float, currentCountdownTime) = 0;

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  Routine CuentaRegresiva();
  void Interactuar();
  void mostrarTexto(bool visible);
  void ponerTexto(const std::string& texto);
  void cancelarCuenta();
  RoutineSlot cuenta_{this};
};

}  // namespace savia
