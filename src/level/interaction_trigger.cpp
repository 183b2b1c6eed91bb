#include "level/interaction_trigger.h"

#include <array>
#include <cmath>

namespace savia {

SAVIA_REGISTER(InteractionTrigger)

void InteractionTrigger::mostrarTexto(bool visible) {
  if (UiText* t = countdownText.get()) t->gameObject().setActive(visible);
}

void InteractionTrigger::ponerTexto(const std::string& texto) {
  if (UiText* t = countdownText.get()) t->text = texto;
}

void InteractionTrigger::start() { mostrarTexto(false); }

void InteractionTrigger::update() {
  std::array<Collider*, 1> encontrado{};
  const bool hayAlguien =
      world().service<PhysicsService>().overlapSphere(transform().position(), detectionRadius, std::span<Collider*>(encontrado),
                                     targetLayer) > 0;
  if (hayAlguien && !isTargetDetected) {
    isTargetDetected = true;
    mostrarTexto(true);
    cuenta_.start(CuentaRegresiva());
  } else if (!hayAlguien && isTargetDetected) {
    cancelarCuenta();
  }
}

void InteractionTrigger::cancelarCuenta() {
  isTargetDetected = false;
  cuenta_.stop();
  mostrarTexto(false);
  ponerTexto("");
  currentCountdownTime = interactionTime;
}

void InteractionTrigger::onDisable() {
  // Deactivating the object ends the countdown routine; forget the
  // detection too, or a hero still standing here when the zone comes back
  // would never start a new countdown. (Only disabling this component, as a
  // pause does, keeps the countdown where it is.)
  if (gameObject().activeInHierarchy() || !isTargetDetected) return;
  // The countdown that ran out hides the trigger itself, from its last step.
  if (cuenta_.running() && currentCountdownTime > 0)
    cancelarCuenta();
  else
    isTargetDetected = false;  // finished: the text keeps its final "0"
}

Routine InteractionTrigger::CuentaRegresiva() {
  currentCountdownTime = interactionTime;
  while (currentCountdownTime > 0) {
    ponerTexto(std::to_string(static_cast<long long>(std::ceil(currentCountdownTime))));
    co_await nextFrame();
    currentCountdownTime -= world().time().deltaTime;
  }
  ponerTexto("0");
  mostrarTexto(false);
  Interactuar();
  gameObject().setActive(false);
}

void InteractionTrigger::Interactuar() {
  if (world().activeCountOnLayers(secondaryLayer) > 0) {
    world().log().info("Layer secundario detectado. Activando objetos ALTERNATIVOS.");
    for (auto& h : secondaryObjectsToActivate)
      if (GameObject* o = h.get()) o->setActive(true);
  } else {
    world().log().info("Layer secundario NO detectado. Activando objetos NORMALES.");
    for (auto& h : objectsToActivate)
      if (GameObject* o = h.get()) o->setActive(true);
  }
  world().log().info("🔑 Desactivando TODOS los objetos asignados a 'objectsToDeactivate'.");
  for (auto& h : objectsToDeactivate)
    if (GameObject* o = h.get()) o->setActive(false);
  world().log().info("Interacción completada y Trigger desactivado.");
}

}  // namespace savia
