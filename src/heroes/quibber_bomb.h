#pragma once
#include <glm/glm.hpp>

#include <limits>

#include "heroes/icono_cooldown.h"
#include "platform/engine.h"
#include "platform/input/actions.h"
#include "platform/ui/ui.h"

namespace savia {

// The Quibber bomb ability: throws a bomb on a fuse, then cools down for
// `cooldown` seconds with the icon greyed and blinking. Bots that drive the
// hero block the player's throw input with `bloqueadoPorIA`.
class QuibberBomb : public Component {
  SAVIA_COMPONENT(QuibberBomb)
 public:
  static constexpr float kAmortiguacionAngular = 0.5f;

  SAVIA_FIELD(Template, quibberPrefab);
  SAVIA_FIELD(Handle<Transform>, puntoSalida);
  SAVIA_FIELD(float, fuerzaInicial) = 10;
  SAVIA_FIELD(float, tiempoAntesDeExplotar) = 2;
  SAVIA_FIELD(float, cooldown) = 20;
  SAVIA_FIELD(float, daño) = 50;
  SAVIA_FIELD(float, radioDaño) = 5;
  SAVIA_FIELD(Template, efectoExplosion);
  SAVIA_FIELD(Handle<UiImage>, imagenCooldown);
  SAVIA_STATE(bool, bloqueadoPorIA) = false;
  SAVIA_STATE(float, tiempoUltimaQuibber) = -std::numeric_limits<float>::infinity();
  SAVIA_STATE(bool, enCooldown) = false;

  static void reflect(Reflect<QuibberBomb>& r) { r.message<&QuibberBomb::ActivarHabilidad>("ActivarHabilidad"); }

  // Throws now and starts the cooldown; the callers test cooldown and block.
  void ActivarHabilidad();
  // Level-bound throw input.
  void OnLanzarQuibber(const InputActionContext& ctx);
  // Whether the cooldown is over (the test the player's input and the bots use).
  bool Lista() const;

  bool parpadeando() const { return icono_.parpadeando(); }
  const Color& ColorOriginal() const { return icono_.colorOriginal(); }
  const Color& ColorGris() const { return icono_.colorGris(); }

  void start() override;
  void update() override;

 private:
  IconoCooldown icono_{this};  // colours, blink (towards white) and pops of imagenCooldown
};

}  // namespace savia
