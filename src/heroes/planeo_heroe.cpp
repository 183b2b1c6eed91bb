/*
 * Applies one glide flag to independent parts; gravity takes it inverted, while the animation bool
 * and the visual follow it directly.
 */
#include "heroes/planeo_heroe.h"

namespace savia {

void aplicarPlaneo(bool planeando, SimpleGravity* gravedad, Animator* animator, GameObject* objetoPlaneo) {
  if (gravedad) {
    if (planeando)
      gravedad->DesactivarGravedad();
    else
      gravedad->ActivarGravedad();
  }
  if (animator) animator->setBool(kAnimPlaneando, planeando);
  if (objetoPlaneo) objetoPlaneo->setActive(planeando);
}

}  // namespace savia
