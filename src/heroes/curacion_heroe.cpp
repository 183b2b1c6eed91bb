/*
 * Links hits to healing through a counter the caller owns: intentosTrasGolpe gives its value after
 * a hit, and curarPorRecarga takes one off per heal. Both ask diaActivo first.
 */
#include "heroes/curacion_heroe.h"

#include "combat/damage.h"

namespace savia {

bool diaActivo(const Handle<GameObject>& objetoDia) { return objetoDia && objetoDia->activeInHierarchy(); }

bool curarPorRecarga(SaludEntidad* salud, const Handle<GameObject>& objetoDia, float cantidad, int& intentosRestantes) {
  if (!salud || !diaActivo(objetoDia) || intentosRestantes <= 0) return false;
  healAndSendRedraw(*salud, cantidad);
  --intentosRestantes;
  return true;
}

// A full count, not an increase: with maximos 3, a hit at 1 left gives 3 by day.
int intentosTrasGolpe(const Handle<GameObject>& objetoDia, int maximos) { return diaActivo(objetoDia) ? maximos : 0; }

void reaccionarAlGolpe(Component& heroe, Animator* animator, bool animar, float probabilidadVoz,
                       const std::vector<Asset<AudioClip>>& voces, float volumen, const EstiloVoz& estilo) {
  if (animar && animator) animator->setTrigger(kAnimRecibirDaño);
  if (heroe.world().random().value() <= probabilidadVoz) reproducirVoz(heroe, voces, volumen, estilo);
}

}  // namespace savia
