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
  float saludMaxima = 100;
  Template pantallaRevivirPrefab;
  Template pantallaGameOverPrefab;
  Handle<GameObject> objetoJugador;
  int maxRevividas = 2;

  static void reflect(Reflect<SaludJugador>& r) {
    r.field("saludMaxima", &SaludJugador::saludMaxima)
        .field("saludActual", &SaludJugador::saludActual)
        .field("pantallaRevivirPrefab", &SaludJugador::pantallaRevivirPrefab)
        .field("pantallaGameOverPrefab", &SaludJugador::pantallaGameOverPrefab)
        .field("objetoJugador", &SaludJugador::objetoJugador)
        .field("vecesRevivido", &SaludJugador::vecesRevivido)
        .field("maxRevividas", &SaludJugador::maxRevividas)
        .field("caido", &SaludJugador::caido_);
  }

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

  float saludActual = 100;
  int vecesRevivido = 0;
  bool caido_ = false;
};

}  // namespace savia
