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
  float detectionRadius = 3;
  LayerMask targetLayer;
  LayerMask secondaryLayer;
  float interactionTime = 3;
  std::vector<Handle<GameObject>> objectsToDeactivate;
  std::vector<Handle<GameObject>> objectsToActivate;
  std::vector<Handle<GameObject>> secondaryObjectsToActivate;
  Handle<UiText> countdownText;
  bool isTargetDetected = false;
  float currentCountdownTime = 0;

  static void reflect(Reflect<InteractionTrigger>& r) {
    r.field("detectionRadius", &InteractionTrigger::detectionRadius)
        .field("targetLayer", &InteractionTrigger::targetLayer)
        .field("secondaryLayer", &InteractionTrigger::secondaryLayer)
        .field("interactionTime", &InteractionTrigger::interactionTime)
        .field("objectsToDeactivate", &InteractionTrigger::objectsToDeactivate)
        .field("objectsToActivate", &InteractionTrigger::objectsToActivate)
        .field("secondaryObjectsToActivate", &InteractionTrigger::secondaryObjectsToActivate)
        .field("countdownText", &InteractionTrigger::countdownText)
        .field("isTargetDetected", &InteractionTrigger::isTargetDetected)
        .field("currentCountdownTime", &InteractionTrigger::currentCountdownTime);
  }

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
