#pragma once
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/input/player_input.h"

namespace savia {

// Makes sure the hero's PlayerInput really receives input after start-up and
// after every scene load: it finds the component, switches it off and on a
// few times with short pauses, then checks that it is ready, retrying a
// bounded number of times. One instance lives for the whole run.
class PlayerInputFixerRobust : public Component {
  SAVIA_COMPONENT(PlayerInputFixerRobust)
 public:
  SAVIA_FIELD(Handle<GameObject>, jugador);
  SAVIA_FIELD(int, reiniciosPorCiclo) = 4;
  SAVIA_FIELD(float, intervaloToggle) = 0.25f;
  SAVIA_FIELD(int, maxCiclos) = 6;
  SAVIA_FIELD(float, esperaEntreCiclos) = 1;
  SAVIA_FIELD(bool, buscarInclusoInactivos) = true;
  SAVIA_STATE(Handle<PlayerInput>, playerInput);

  static void reflect(Reflect<PlayerInputFixerRobust>& r) {
    r.message<&PlayerInputFixerRobust::ForzarReintento>("ForzarReintento");
  }

  // The run's one live instance, or null.
  static PlayerInputFixerRobust* instanciaUnica(World& world);

  // Starts a recovery unless one is under way. Bound by the level.
  void ForzarReintento();
  // A recovery routine is running.
  bool intentando() const { return recuperando_ || recuperandoAlArrancar_; }
  // Whether `p` has an enabled action map, is active and enabled, and has a
  // device or a control scheme to read from.
  static bool EstaListo(const PlayerInput& p);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void BuscarPlayerInput();
  Routine EjecutarCicloReinicio();
  Routine EnsurePlayerInputReadyRoutine();

  // Routine bookkeeping. The start-up recovery does not wait for the one the
  // first scene load started, so each has its own slot and flag.
  // Owned by their routines (transient: a clone runs neither).
  SAVIA_NAMED_TRANSIENT("recuperando", bool, recuperando_) = false;
  SAVIA_NAMED_TRANSIENT("recuperandoAlArrancar", bool, recuperandoAlArrancar_) = false;
  RoutineSlot recuperacion_{this, {&recuperando_}};
  RoutineSlot recuperacionAlArrancar_{this, {&recuperandoAlArrancar_}};
  // A second instance destroys itself on load and never starts (a set-up
  // guard, not copied).
  bool duplicada_ = false;
};

}  // namespace savia
