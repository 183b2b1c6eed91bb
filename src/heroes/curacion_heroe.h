#pragma once
// Heal on reload and the hit reaction the hero controllers share. A hero
// earns heal attempts by being hit while the level's daytime object is
// active, and spends one on each reload that ends.
#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "heroes/voz_heroe.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// The hit animation trigger every hero controller fires.
inline constexpr std::string_view kAnimRecibirDaño = "RecibirDaño";

// Whether the level's daytime object is set and active in the hierarchy.
bool diaActivo(const Handle<GameObject>& objetoDia);

// Heal on reload: when `salud` exists, the daytime object is active and
// `intentosRestantes` is above 0, raises its health by `cantidad` (capped at
// the maximum), sends the named redraw message to its object and spends one
// attempt. True when it healed.
bool curarPorRecarga(SaludEntidad* salud, const Handle<GameObject>& objetoDia, float cantidad, int& intentosRestantes);

// Heal attempts a hit leaves: `maximos` while the daytime object is active, else 0.
int intentosTrasGolpe(const Handle<GameObject>& objetoDia, int maximos);

// The body part of a hero's hit reaction: the trigger "RecibirDaño" on
// `animator` when `animar` (heroes skip it while gliding); then a uniform
// draw in [0, 1] and, when it is at most `probabilidadVoz` (1: every hit), a
// hit voice from `voces` at `volumen`.
void reaccionarAlGolpe(Component& heroe, Animator* animator, bool animar, float probabilidadVoz,
                       const std::vector<Asset<AudioClip>>& voces, float volumen, const EstiloVoz& estilo);

}  // namespace savia
