#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// The mine-planting ability: plants a mine on the ground below a spawn
// point. It holds limiteMinasCargadas charges, each coming back on its own
// timer tiempoRecargaPorMina seconds after its use; the player's plantings
// keep tiempoMinimoEntreUsos apart, the bot's do not. A counter text shows
// the charges and the button is interactable only when a planting would work.
class NodrinmineSpawn : public Component {
  SAVIA_COMPONENT(NodrinmineSpawn)
 public:
  static constexpr float kDistanciaBusquedaSuelo = 10;

  SAVIA_FIELD(Template, nodrinminePrefab);
  SAVIA_FIELD(Handle<Transform>, puntoInstanciacion);
  SAVIA_FIELD(LayerMask, capasDeInstanciacion);
  SAVIA_FIELD(Handle<UiButton>, botonPlantarMina);
  SAVIA_FIELD(int, limiteMinasCargadas) = 4;
  SAVIA_FIELD(float, tiempoRecargaPorMina) = 15;
  SAVIA_FIELD(float, tiempoMinimoEntreUsos) = 0.5f;
  SAVIA_FIELD(Handle<UiText>, contadorMinasTexto);
  SAVIA_FIELD(Asset<AudioClip>, sonidoInstanciacion);
  SAVIA_FIELD(float, volumenAudio) = 0.7f;
  SAVIA_STATE(int, minasActuales) = 0;

  static void reflect(Reflect<NodrinmineSpawn>& r) {
    r.message<&NodrinmineSpawn::IntentarInstanciarMina>("IntentarInstanciarMina");
  }

  // The player's planting (the button's click): refused within
  // tiempoMinimoEntreUsos of the last planting.
  void IntentarInstanciarMina();
  // The bot's planting, with no minimum interval. True when a mine was planted.
  bool IntentarInstanciarMinaIA();

  // Seconds left until each charge is back (0: available).
  const std::vector<float>& TiemposDeRecarga() const { return tiemposDeRecargaIndividual; }

  void start() override;
  void update() override;

 private:
  bool Instanciar(bool esPorJugador);
  bool IntervaloCumplido() const;
  void MostrarContador();

  Handle<AudioSource> fuenteAudio;
  SAVIA_STATE(float, tiempoUltimaInstanciacion) = 0;
  SAVIA_STATE(std::vector<float>, tiemposDeRecargaIndividual);
};

}  // namespace savia
