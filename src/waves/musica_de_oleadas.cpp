/*
 * Builds one child audio source per wave plus one for the special track, then moves their volumes
 * a little every frame. The flag musicaEspecialActiva decides which of two fades update runs:
 * toward the special track, or toward the wave the director names as current.
 * ActivarMusicaEspecial and DetenerMusicaEspecial flip that flag and leave the gradual part to
 * update. Without a director, start builds no sources and the fades have nothing to move.
 */
#include "waves/musica_de_oleadas.h"

#include <string>

#include "waves/fundido_volumen.h"
#include "waves/oleadas.h"

namespace savia {

SAVIA_REGISTER(MusicaDeOleadas)

AudioSource& MusicaDeOleadas::crearFuente(const std::string& nombre) {
  GameObject& o = world().createObject(nombre, &transform());
  auto& fuente = o.addComponent<AudioSource>();
  fuente.loop = true;
  fuente.playOnAwake = false;
  fuente.volume = 0;
  return fuente;
}

void MusicaDeOleadas::start() {
  Oleadas* director = world().findObjectOfType<Oleadas>();
  if (!director) {
    world().log().error("No se encontró el script de Oleadas en la escena.");
    return;
  }
  oleadas = handleOf(director);
  fuentePorOleada.clear();
  for (std::size_t i = 0; i < musicaPorOleadas.size(); ++i) {
    AudioSource& fuente = crearFuente("MusicaOleada_" + std::to_string(i));
    const auto& variantes = musicaPorOleadas[i].musicasPorVariante;
    // Every track starts at its own volume; the fades below bring the
    // non-current ones down within their first second or so.
    if (!variantes.empty() && variantes.front().musica.clip) {
      fuente.clip = variantes.front().musica.clip;
      fuente.volume = variantes.front().musica.volumenCuandoActiva;
      fuente.play();
    }
    // Added even when the wave has no clip, so index i in this list stays the wave number.
    fuentePorOleada.push_back(handleOf(&fuente));
  }
  musicaEspecialSource = handleOf(&crearFuente("MusicaEspecial"));
}

void MusicaDeOleadas::update() {
  const float paso = fadeSpeed * world().time().deltaTime;
  if (musicaEspecialActiva)
    fundirMusicaEspecial(paso);
  else
    fundirMusicaDeOleada(paso);
}

void MusicaDeOleadas::fundirMusicaEspecial(float paso) {
  if (AudioSource* especial = musicaEspecialSource.get()) especial->volume = acercarVolumen(especial->volume, 1, paso);
  for (auto& h : fuentePorOleada)
    if (AudioSource* f = h.get()) f->volume = acercarVolumen(f->volume, 0, paso);
}

// The caller must pass a k inside musicaPorOleadas. A drawn index without music of its own falls
// back to entry 0: with two entries, both -1 and 3 give the first.
const MusicaInfo* MusicaDeOleadas::musicaDe(int k) const {
  const auto& variantes = musicaPorOleadas[static_cast<std::size_t>(k)].musicasPorVariante;
  int j = 0;
  if (const Oleadas* director = oleadas.get(); director && k < static_cast<int>(director->gruposOleadas.size()))
    j = director->gruposOleadas[static_cast<std::size_t>(k)].indiceVarianteElegida();
  if (j < 0 || j >= static_cast<int>(variantes.size())) j = 0;
  if (variantes.empty()) return nullptr;
  const MusicaInfo& musica = variantes[static_cast<std::size_t>(j)].musica;
  return musica.clip ? &musica : nullptr;
}

void MusicaDeOleadas::fundirMusicaDeOleada(float paso) {
  const Oleadas* director = oleadas.get();
  if (!director || musicaPorOleadas.empty()) return;
  const int k = director->actual;
  if (k < 0 || k >= static_cast<int>(musicaPorOleadas.size())) return;

  for (std::size_t i = 0; i < fuentePorOleada.size(); ++i)
    if (AudioSource* f = fuentePorOleada[i].get(); f && static_cast<int>(i) != k)
      f->volume = acercarVolumen(f->volume, 0, paso);

  AudioSource* actual = k < static_cast<int>(fuentePorOleada.size()) ? fuentePorOleada[static_cast<std::size_t>(k)].get()
                                                                     : nullptr;
  const MusicaInfo* musica = musicaDe(k);
  if (!actual || !musica) return;  // it keeps its clip and volume
  // Start loads variant 0, so a wave that drew another one swaps its clip here. Comparing first
  // keeps play from restarting the track every frame.
  if (actual->clip.value != musica->clip.value) {
    actual->clip = musica->clip;
    actual->setTime(0);
    actual->play();
  }
  actual->volume = acercarVolumen(actual->volume, musica->volumenCuandoActiva, paso);
}

void MusicaDeOleadas::ActivarMusicaEspecial(const Asset<AudioClip>& clip, float /*volumen*/) {
  // Returning before the flag is set lets the wave music carry on when there is no clip.
  if (!clip) return;
  if (AudioSource* especial = musicaEspecialSource.get()) {
    especial->clip = clip;
    especial->volume = 0;
    especial->play();
  }
  musicaEspecialActiva = true;
  for (auto& h : fuentePorOleada)
    if (AudioSource* f = h.get()) f->volume = 0;
}

void MusicaDeOleadas::DetenerMusicaEspecial() {
  // The wave sources were only muted, so clearing the flag is enough for update to raise the
  // current one from 0.
  musicaEspecialActiva = false;
  if (AudioSource* especial = musicaEspecialSource.get(); especial && especial->isPlaying()) especial->stop();
}

}  // namespace savia
