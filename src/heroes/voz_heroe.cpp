/*
 * Plays random hero sounds: reproducirVoz on a temporary object at the hero's position,
 * reproducirUnaAlAzar on one of the given sources. Both return null when the list or the drawn
 * entry is empty, without drawing again.
 */
#include "heroes/voz_heroe.h"

#include <algorithm>

namespace savia {

GameObject* reproducirVoz(Component& heroe, const std::vector<Asset<AudioClip>>& clips, float volumen,
                          const EstiloVoz& estilo) {
  if (clips.empty()) return nullptr;
  World& world = heroe.world();
  const Asset<AudioClip>& clip = clips[static_cast<std::size_t>(world.random().range(0, static_cast<int>(clips.size())))];
  if (!clip) return nullptr;
  // The style's limits win over the caller: with limits of 0.2 and 1, a volume of 0.05 would play
  // at 0.2.
  const float v = std::clamp(volumen, estilo.volumenMinimo, estilo.volumenMaximo);
  GameObject& temporal = AudioSource::playClipAtPoint(world, clip, heroe.transform().position(), v,
                                                      std::string(estilo.nombreObjeto), kRetrasoBorradoVoz);
  // A voice is heard the same wherever the camera is.
  if (AudioSource* fuente = temporal.getComponent<AudioSource>()) fuente->spatialBlend = 0;
  return &temporal;
}

AudioSource* reproducirUnaAlAzar(World& world, const std::vector<Handle<AudioSource>>& fuentes, float volumen) {
  // Tested before the draw, since an empty list has no valid index.
  if (fuentes.empty()) return nullptr;
  AudioSource* fuente = fuentes[static_cast<std::size_t>(world.random().range(0, static_cast<int>(fuentes.size())))].get();
  if (!fuente) return nullptr;
  fuente->volume = volumen;
  fuente->play();
  return fuente;
}

}  // namespace savia
