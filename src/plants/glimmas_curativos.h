#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"

namespace savia {

class Collider;

// A healing orb: hovers until a hero comes within reach, then floats
// straight to that hero and heals the first health it touches. Carries a
// trigger volume.
class GlimmasCurativos : public Component {
  SAVIA_COMPONENT(GlimmasCurativos)
 public:
  static constexpr std::string_view kNombreAudio = "AudioCuracion";

  SAVIA_FIELD(float, velocidadMovimiento) = 3;
  SAVIA_FIELD(float, rangoDeteccion) = 10;
  SAVIA_FIELD(float, cantidadCuracion) = 25;
  SAVIA_FIELD(LayerMask, capaJugadores);
  SAVIA_FIELD(Asset<AudioClip>, sonidoCuracion);

  Transform* objetivo() const { return objetivoActual.get(); }

  void update() override;
  void onTriggerEnter(Collider& otro) override;

 private:
  void BuscarJugadorCercano();
  void MoverHaciaJugador(const Transform& jugador);
  void SonarCuracion();

  SAVIA_STATE(Handle<Transform>, objetivoActual);
};

}  // namespace savia
