/*
 * Update throttles the checks; a check looks for colliders inside the sphere first, then for an
 * enabled one anywhere on the target layers. The first success switches both lists, latches and
 * disables the component.
 */
#include "level/detector_de_objetivos.h"

namespace savia {

SAVIA_REGISTER(DetectorDeObjetivos)

void DetectorDeObjetivos::update() {
  if (accionEjecutada) return;
  const double ahora = world().time().time;
  // Compared with world time, not with the moment of activation: with the defaults, a detector
  // first enabled at 20 s checks in its first update, since 0 + 0.5 has passed.
  if (ahora < static_cast<double>(tiempoUltimoChequeo) + intervaloChequeo) return;
  tiempoUltimoChequeo = static_cast<float>(ahora);
  Chequear();
}

bool DetectorDeObjetivos::hayColliderActivoEnCapa() const {
  for (int capa = 0; capa < kLayerCount; ++capa) {
    if (!capaObjetivo.contains(capa)) continue;
    for (const GameObject* o : world().activeObjectsOnLayer(capa))
      for (const Collider* c : o->getComponents<Collider>())
        if (c->enabled()) return true;
  }
  return false;
}

void DetectorDeObjetivos::Chequear() {
  bufferColliders.fill(nullptr);
  // Only a count above zero matters, so ten slots are enough however many targets are in range.
  const int encontrados =
      world().service<PhysicsService>().overlapSphere(transform().position(), radioDeteccion, std::span<Collider*>(bufferColliders),
                                     capaObjetivo);
  // Nothing in range still counts when such a target is active anywhere in
  // the loaded scenes: the detector then fires at its first check.
  if (encontrados > 0 || hayColliderActivoEnCapa()) Actuar();
}

void DetectorDeObjetivos::Actuar() {
  for (auto& h : objetosAActivar)
    if (GameObject* o = h.get()) o->setActive(true);
  for (auto& h : objetosADesactivar)
    if (GameObject* o = h.get()) o->setActive(false);
  accionEjecutada = true;
  setEnabled(false);
}

}  // namespace savia
