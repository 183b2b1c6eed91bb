#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <limits>

#include "heroes/icono_cooldown.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// The Skrit bomb ability: a key or an on-screen button throws a bomb that
// hurts by layer, then the ability cools down with the icon filling down,
// greyed and blinking. It refuses to throw while cooling down or blocked.
class SkritExplode : public Component {
  SAVIA_COMPONENT(SkritExplode)
 public:

  ListenerId AddOnSkritExpelled(std::function<void()> fn) { return OnSkritExpelled.connect(std::move(fn)); }
  ListenerId AddOnSkritExpelled(const LifeToken& owner, std::function<void()> fn) {
    return OnSkritExpelled.connect(owner, std::move(fn));
  }
  void RemoveOnSkritExpelled(ListenerId id) { OnSkritExpelled.disconnect(id); }

  SAVIA_FIELD(KeyCode, teclaActivacion){"Q"};
  SAVIA_FIELD(Handle<UiButton>, botonActivacion);
  SAVIA_FIELD(Template, quibberPrefab);
  SAVIA_FIELD(Handle<Transform>, puntoSalida);
  SAVIA_FIELD(float, fuerzaInicial) = 10;
  SAVIA_FIELD(float, tiempoAntesDeExplotar) = 2;
  SAVIA_FIELD(float, cooldown) = 20;
  SAVIA_FIELD(float, daño) = 50;
  SAVIA_FIELD(float, radioDaño) = 5;
  SAVIA_FIELD(Template, efectoExplosion);
  SAVIA_FIELD(LayerMask, zombieContadorLayer);
  SAVIA_FIELD(LayerMask, saludEntidadLayer);
  SAVIA_FIELD(LayerMask, otrasEntidadesLayer);
  SAVIA_FIELD(Handle<UiImage>, imagenCooldown);
  SAVIA_STATE(bool, bloqueadoPorIA) = false;
  SAVIA_STATE(float, tiempoUltimaQuibber) = -std::numeric_limits<float>::infinity();
  SAVIA_STATE(bool, enCooldown) = false;

  static void reflect(Reflect<SkritExplode>& r) { r.message<&SkritExplode::ActivarHabilidad>("ActivarHabilidad"); }

  // Throws unless cooling down or blocked.
  void ActivarHabilidad();
  bool parpadeando() const { return icono_.parpadeando(); }
  const Color& ColorOriginal() const { return icono_.colorOriginal(); }
  const Color& ColorGris() const { return icono_.colorGris(); }

  void start() override;
  void update() override;

 private:
  void TerminarCooldown();

  Signal<> OnSkritExpelled;
  SAVIA_STATE(glm::vec3, escalaInicialUI){1};
  IconoCooldown icono_{this};  // colours, blink (towards its own colour) and pops of imagenCooldown
};

}  // namespace savia
