#pragma once
#include "heroes/lanzador_de_bombas.h"
#include "platform/engine.h"
#include "platform/input/actions.h"
#include "platform/ui/ui.h"

namespace savia {

// The Quibber bomb ability: throws a bomb on a fuse, then cools down for
// `cooldown` seconds with the icon greyed and blinking towards white. Bots that drive the
// hero block the player's throw input with `bloqueadoPorIA`.
class QuibberBomb : public LanzadorDeBombas {
  SAVIA_COMPONENT(QuibberBomb)
 public:
  static constexpr float kAmortiguacionAngular = 0.5f;

  static void reflect(Reflect<QuibberBomb>& r) { r.message<&QuibberBomb::ActivarHabilidad>("ActivarHabilidad"); }

  // Throws now and starts the cooldown; the callers test cooldown and block.
  void ActivarHabilidad();
  // Level-bound throw input.
  void OnLanzarQuibber(const InputActionContext& ctx);
  // Whether the cooldown is over (the test the player's input and the bots use).
  bool Lista() const;

  void start() override;
  void update() override;
};

}  // namespace savia
