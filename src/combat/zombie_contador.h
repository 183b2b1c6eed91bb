#pragma once
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Whole-number health of a zombie (and of the enemy shooter bot). When it runs
// out the zombie's root object goes and the run counts one kill
// (combat/bajas_de_zombies.h).
class ZombieContador : public Component {
  SAVIA_COMPONENT(ZombieContador)
 public:
  SAVIA_FIELD_IN(atLeast(0), int, saludMaxima) = 100;
  SAVIA_STATE(int, salud) = 0;
  SAVIA_FIELD(Handle<GameObject>, zombiePadre);  // empty: the component's own object
  SAVIA_FIELD(Handle<AudioSource>, impactoAudio);
  SAVIA_FIELD(Handle<UiImage>, barraDeVida);

  void RecibirImpacto(int danio);

  void start() override;

 private:
  void ActualizarBarraDeVida();
};

}  // namespace savia
