#pragma once
#include "platform/engine.h"

namespace savia {

// Simple single-player health: a fall hides the player and offers a revival
// screen, at most `maxRevividas` times; the fall after that shows the
// game-over screen. Sits on an object that stays active while the player is
// hidden, so the revival screen can find it.
class SaludJugador : public Component {
  SAVIA_COMPONENT(SaludJugador)
 public:
  SAVIA_FIELD_IN(atLeast(0), float, saludMaxima) = 100;
  SAVIA_FIELD(Template, pantallaRevivirPrefab);
  SAVIA_FIELD(Template, pantallaGameOverPrefab);
  SAVIA_FIELD(Handle<GameObject>, objetoJugador);
  SAVIA_FIELD_IN(atLeast(0), int, maxRevividas) = 2;

  void RecibirDaño(float cantidad);
  // Called by the revival screen: back at half health.
  void Revivir();
  // The game-over screen, for the revival screen that times out.
  void MostrarGameOver();

  float SaludActual() const { return saludActual; }
  int VecesRevivido() const { return vecesRevivido; }
  // Down (waiting on the revival screen) or over: further hits change nothing.
  bool Caido() const { return caido_; }

  void start() override;

 private:
  void Morir();

  SAVIA_STATE(float, saludActual) = 100;
  SAVIA_STATE(int, vecesRevivido) = 0;
  SAVIA_NAMED_STATE("caido", bool, caido_) = false;
};

}  // namespace savia
