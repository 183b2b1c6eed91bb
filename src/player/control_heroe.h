#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// What every hero controller (the weapon-and-body component of a hero) offers
// the character switching, the bots and the autoplay: a player mode and a bot
// mode. Implemented by hero components next to Component; found on a hero
// with getComponent<ControlHeroe>() or controlesDe().
class ControlHeroe {
 public:
  virtual ~ControlHeroe() = default;

  // Switches to player mode (true) or bot mode; shows the hero's own
  // interface only in player mode.
  virtual void SetControlJugador(bool esJugador) = 0;
  // True in player mode.
  virtual bool EsControladoPorJugador() const = 0;
  // True when SetControlJugador also enables the hero's PlayerMovement
  // exactly in player mode; when false, whoever switches the hero (the
  // switching manager) switches the movement too.
  virtual bool ConmutaMovimiento() const = 0;
};

// The scene object of the hero a controller drives (every controller is a component).
GameObject& objetoDe(const ControlHeroe& control);
// Every hero controller on `heroe`'s own object, in component order.
std::vector<ControlHeroe*> controlesDe(const GameObject& heroe);

}  // namespace savia
