#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "waves/musica_por_oleada.h"

namespace savia {

class Oleadas;

// The level's wave music: one looping track per wave, chosen by the variant
// the wave director drew for it, cross-faded when the current wave changes.
// An optional special track silences every wave track while it plays.
// Silent tracks keep looping at volume 0; no track is ever stopped.
class MusicaDeOleadas : public Component {
  SAVIA_COMPONENT(MusicaDeOleadas)
 public:
  SAVIA_FIELD(std::vector<MusicaPorOleada>, musicaPorOleadas);  // entry i: the music of wave i
  SAVIA_FIELD(float, fadeSpeed) = 1;                            // volume units per second

  // Found and built before the first frame.
  SAVIA_STATE(Handle<Oleadas>, oleadas);
  SAVIA_STATE(std::vector<Handle<AudioSource>>, fuentePorOleada);  // entry i: the source of wave i
  SAVIA_STATE(bool, musicaEspecialActiva) = false;
  SAVIA_STATE(Handle<AudioSource>, musicaEspecialSource);

  static void reflect(Reflect<MusicaDeOleadas>& r) {
    r.operation<&MusicaDeOleadas::ActivarMusicaEspecialDesdeNivel>("ActivarMusicaEspecial")
        .message<&MusicaDeOleadas::DetenerMusicaEspecial>("DetenerMusicaEspecial");
  }

  // Silences every wave track at once and fades `clip` in to volume 1.
  // Nothing without a clip. `volumen` is accepted and has no effect.
  void ActivarMusicaEspecial(const Asset<AudioClip>& clip, float volumen);
  // The level's one-argument form of ActivarMusicaEspecial.
  void ActivarMusicaEspecialDesdeNivel(const Asset<AudioClip>& clip) { ActivarMusicaEspecial(clip, 1); }
  // Stops the special track at once; the wave music fades back in.
  void DetenerMusicaEspecial();

  void start() override;
  void update() override;

 private:
  AudioSource& crearFuente(const std::string& nombre);
  void fundirMusicaEspecial(float paso);
  void fundirMusicaDeOleada(float paso);
  // The variant music of wave k to play, or null when it has no clip.
  const MusicaInfo* musicaDe(int k) const;
};

}  // namespace savia
