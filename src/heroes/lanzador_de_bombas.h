#pragma once
#include <glm/glm.hpp>

#include <limits>
#include <optional>

#include "heroes/icono_cooldown.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// What the two bomb abilities (Quibber and Skrit) share: the bomb template and
// its throw, the blast numbers handed to the bomb, the cooldown with its
// greyed, blinking icon, and the block bots use to keep the player's throw
// input out while they drive the hero.
class LanzadorDeBombas : public Component {
  SAVIA_COMPONENT_BASE(LanzadorDeBombas)
 public:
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

  bool parpadeando() const { return icono_.parpadeando(); }
  const Color& ColorOriginal() const { return icono_.colorOriginal(); }
  const Color& ColorGris() const { return icono_.colorGris(); }

 protected:
  // Throws the bomb template from `puntoSalida` along the hero's forward
  // axis and starts the cooldown; the bomb, or null without a template.
  GameObject* lanzarBomba(std::optional<float> amortiguacionAngular);

  IconoCooldown icono_{this};  // colours, blink and pops of imagenCooldown
};

}  // namespace savia
