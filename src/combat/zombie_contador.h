#pragma once
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Whole-number health of a zombie (and of the enemy shooter bot). When it runs
// out the zombie's root object goes.
class ZombieContador : public Component {
  SAVIA_COMPONENT(ZombieContador)
 public:
  int saludMaxima = 100;
  int salud = 0;
  Handle<GameObject> zombiePadre;  // empty: the component's own object
  Handle<AudioSource> impactoAudio;
  Handle<UiImage> barraDeVida;

  static void reflect(Reflect<ZombieContador>& r) {
    r.field("saludMaxima", &ZombieContador::saludMaxima)
        .field("salud", &ZombieContador::salud)
        .field("zombiePadre", &ZombieContador::zombiePadre)
        .field("impactoAudio", &ZombieContador::impactoAudio)
        .field("barraDeVida", &ZombieContador::barraDeVida);
  }

  void RecibirImpacto(int danio);

  void start() override;

 private:
  void ActualizarBarraDeVida();
};

}  // namespace savia
