#pragma once
// The show of a zombie attack: the eating sound and the child effects
// switched on for their particle time. Shared by the zombie brains.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {

// Plays one clip drawn uniformly from `clips` once on `fuente` at `volumen`.
// An empty list, a drawn entry without a clip or no source: nothing.
void reproducirSonidoComer(World& world, const std::vector<Asset<AudioClip>>& clips, float volumen,
                           AudioSource* fuente);
// Activates `efecto` and plays its particle system, then switches it off
// after the system's duration plus its longest start lifetime by a routine of
// `dueno` (so stopping the owner's routines keeps it showing). Missing object
// or no particle system: nothing.
void activarYDesactivarEfecto(Component& dueno, const Handle<GameObject>& efecto);
// Start-up of a zombie brain's attack show: hides both effect objects until
// an attack switches them on, and returns the object's sound source, added
// when it has none (the eating sound plays on it).
Handle<AudioSource> prepararEfectosAtaque(GameObject& zombie, const Handle<GameObject>& rayo,
                                          const Handle<GameObject>& chispas);

}  // namespace savia
