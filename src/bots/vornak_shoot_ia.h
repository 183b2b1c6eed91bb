#pragma once
#include <glm/glm.hpp>

#include "bots/bot_de_heroe.h"
#include "heroes/quibber_bomb.h"
#include "heroes/vornak_shoot.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// A Vornak hero driven by the computer for good: it patrols round a centre
// object, chases the nearest zombie in reach, backs off from one too close,
// shoots within attack range and, once in its life, stops to throw its bomb.
class VornakShootIA : public BotDeHeroe {
  SAVIA_COMPONENT(VornakShootIA)
 public:
  SAVIA_FIELD(float, probabilidadLanzarQuibberMientrasAtaca) = 0.1f;
  SAVIA_FIELD(float, rangoMaximoQuibber) = 12;
  SAVIA_FIELD(float, tiempoParadaLanzamiento) = 0.5f;

  // Stops the bot for good: the agent halts and the walk animation ends.
  void DesactivarIA();

  // Read-only views, for tests and tools.
  bool QuibberUsada() const { return quibberUsada; }
  bool Lanzando() const { return rutinaQuibberBomb_.running(); }

  void start() override;
  void update() override;

 private:
  void Atacar() override;
  void ActualizarAnimacionCaminar();
  void IntentarDisparar();
  void IntentarUsarQuibberBomb();
  Routine LanzarQuibberBombConParada();
  void CallQuibberBombActivation();
  Animator* animatorDelHeroe() const;

  SAVIA_STATE(Handle<VornakShoot>, vornakScript);
  SAVIA_STATE(Handle<QuibberBomb>, quibberBombScript);
  SAVIA_STATE(bool, quibberUsada) = false;
  // The throw stance; the per-frame step asks the slot (the scheduler) whether
  // it still runs, so a stance cut short by hiding the hero never locks the bot.
  RoutineSlot rutinaQuibberBomb_{this};
};

}  // namespace savia
