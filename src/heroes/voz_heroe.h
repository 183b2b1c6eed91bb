#pragma once
// The sounds of a hero: a source picked at random from a list, and voices
// played by temporary objects.
#include <limits>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {

// How one hero plays its voices: the name of the temporary object and the
// range its volume is clamped to (the default range leaves it as given).
struct EstiloVoz {
  std::string_view nombreObjeto;
  float volumenMinimo = -std::numeric_limits<float>::infinity();
  float volumenMaximo = std::numeric_limits<float>::infinity();
};

// Seconds the temporary object outlives its clip.
inline constexpr float kRetrasoBorradoVoz = 0.1f;

// Plays a clip drawn uniformly from `clips` at `volumen` (clamped as `estilo`
// says), non-positional, on a new temporary object at `heroe`'s position named
// `estilo.nombreObjeto`, destroyed kRetrasoBorradoVoz seconds after the clip
// ends. Nothing (null) for an empty list or a drawn entry with no clip.
GameObject* reproducirVoz(Component& heroe, const std::vector<Asset<AudioClip>>& clips, float volumen,
                          const EstiloVoz& estilo);

// Plays a source drawn uniformly from `fuentes` at `volumen`; a drawn entry
// that is missing plays nothing. Returns the source played, or null.
AudioSource* reproducirUnaAlAzar(World& world, const std::vector<Handle<AudioSource>>& fuentes, float volumen);

}  // namespace savia
