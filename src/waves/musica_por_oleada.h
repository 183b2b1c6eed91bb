#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"

namespace savia {

// One track of the wave music.
struct MusicaInfo {
  SAVIA_RECORD(MusicaInfo)
  SAVIA_FIELD(std::string, nombre) = "Nombre de la canción";  // label only
  SAVIA_FIELD(Asset<AudioClip>, clip);
  SAVIA_FIELD(float, volumenCuandoActiva) = 1;  // volume it fades to while its wave is current
};

// The track of one variant of a wave.
struct MusicaPorVariante {
  SAVIA_RECORD(MusicaPorVariante)
  SAVIA_FIELD(std::string, nombreVariante) = "Variante";  // label only
  SAVIA_FIELD(MusicaInfo, musica);
};

// The music of one wave: entry j belongs to the wave's variant j.
struct MusicaPorOleada {
  SAVIA_RECORD(MusicaPorOleada)
  SAVIA_FIELD(std::string, nombreOleada) = "Oleada";  // label only
  SAVIA_FIELD(std::vector<MusicaPorVariante>, musicasPorVariante);
};

}  // namespace savia
