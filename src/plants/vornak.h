#pragma once
#include <glm/glm.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The turret plant: faces the nearest target within range and fires bursts
// of Brisel projectiles at it while its line of fire is clear.
class Vornak : public Component {
  SAVIA_COMPONENT(Vornak)
 public:
  static constexpr std::string_view Anim_Disparando = "isShooting";
  static constexpr float kAlturaLineaDeTiro = 0.5f;

  SAVIA_FIELD(Handle<Transform>, puntoDisparo);
  SAVIA_FIELD(Template, briselOriginal);
  SAVIA_FIELD(LayerMask, layerObjetivos);
  SAVIA_FIELD(LayerMask, layerObstaculo);
  SAVIA_FIELD(float, distanciaDisparo) = 10;
  SAVIA_FIELD(float, tiempoEntreRafagasCompletas) = 1.5f;
  SAVIA_FIELD(int, numDisparosPorRafaga) = 3;
  SAVIA_FIELD(float, tiempoEntreBrisels) = 0.1f;
  SAVIA_FIELD(Handle<AudioSource>, audioDisparo);
  SAVIA_FIELD(float, volumenDisparo) = 1;

  bool disparandoRafaga() const { return estaDisparandoRafaga; }
  Transform* objetivo() const { return objetivoActual.get(); }

  void start() override;
  void update() override;

 private:
  // The nearest collider's transform within range on the target layers.
  Transform* BuscarObjetivoCercano();
  Routine DispararRafagaRutina();
  void Disparando(bool si);

  // Game time at which the next burst may start.
  SAVIA_STATE(float, tiempoUltimoDisparo) = 0;
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  Handle<Animator> animator_;  // found on the own object in start()
  // Each turret reports its missing references once, a clone afresh.
  bool avisoFaltaReferencias_ = false;
  SAVIA_TRANSIENT(bool, estaDisparandoRafaga) = false;  // owned by rafaga_
  RoutineSlot rafaga_{this, {&estaDisparandoRafaga}};
};

}  // namespace savia
