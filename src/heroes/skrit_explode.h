#pragma once
#include <glm/glm.hpp>

#include <functional>
#include "heroes/lanzador_de_bombas.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// The Skrit bomb ability: a key or an on-screen button throws a bomb that
// hurts by layer, then the ability cools down with the icon filling down,
// greyed and blinking. It refuses to throw while cooling down or blocked.
class SkritExplode : public LanzadorDeBombas {
  SAVIA_COMPONENT(SkritExplode)
 public:
  ListenerId AddOnSkritExpelled(std::function<void()> fn) { return OnSkritExpelled.connect(std::move(fn)); }
  ListenerId AddOnSkritExpelled(const LifeToken& owner, std::function<void()> fn) {
    return OnSkritExpelled.connect(owner, std::move(fn));
  }
  void RemoveOnSkritExpelled(ListenerId id) { OnSkritExpelled.disconnect(id); }

  SAVIA_FIELD(KeyCode, teclaActivacion){"Q"};
  SAVIA_FIELD(Handle<UiButton>, botonActivacion);
  SAVIA_FIELD(LayerMask, zombieContadorLayer);
  SAVIA_FIELD(LayerMask, saludEntidadLayer);
  SAVIA_FIELD(LayerMask, otrasEntidadesLayer);

  static void reflect(Reflect<SkritExplode>& r) { r.message<&SkritExplode::ActivarHabilidad>("ActivarHabilidad"); }

  // Throws unless cooling down or blocked.
  void ActivarHabilidad();

  void start() override;
  void update() override;

 private:
  void TerminarCooldown();

  Signal<> OnSkritExpelled;
  SAVIA_STATE(glm::vec3, escalaInicialUI){1};
};

}  // namespace savia
