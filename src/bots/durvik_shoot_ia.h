#pragma once
#include "bots/bot_de_heroe.h"
#include "heroes/nodrinmine_spawn.h"
#include "heroes/vornak_shoot.h"
#include "platform/engine.h"

namespace savia {

// The computer-driven Durvik ally: the Vornak bot's patrol, chase and back-off
// with the hero shooter on the Durvik's body, but on its own shot cadence
// with a chance of skipping a shot, standing still through every reload, and
// planting mines through the hero's mine ability while it attacks.
class DurvikShootIA : public BotDeHeroe {
  SAVIA_COMPONENT(DurvikShootIA)
 public:
  SAVIA_FIELD(float, probabilidadFalloDisparo) = 0.1f;
  SAVIA_FIELD(float, tiempoEntreDisparosIA) = 0.5f;
  SAVIA_FIELD(float, probabilidadInstanciarMina) = 0.3f;

  // A flee point with no mesh near is walked to at walking speed.
  DurvikShootIA() : BotDeHeroe({.escapeSinMallaAlPaso = true}) {}

  // Stops the bot for good: the agent halts and the walk animation ends.
  void DesactivarIA();

  // The hero shooter on the Durvik's body (found before start too).
  Component* disparadorConducido() const override;

  // Earliest game time of the bot's next shot attempt.
  float SiguienteDisparo() const { return tiempoSiguienteDisparo; }

  void start() override;
  void update() override;

 private:
  void Atacar() override;
  // "isWalking" from the agent, forced off with `forzarQuieto`.
  void ActualizarAnimacionCaminar(bool forzarQuieto);
  void IntentarDisparar();
  void IntentarUsarNodrinMine();
  Animator* animatorDelHeroe() const;

  SAVIA_STATE(Handle<VornakShoot>, vornakScript);
  SAVIA_STATE(Handle<NodrinmineSpawn>, nodrinmineSpawnScript);
  SAVIA_STATE(float, tiempoSiguienteDisparo) = 0;
};

}  // namespace savia
