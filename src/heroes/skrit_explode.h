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

  KeyCode teclaActivacion{"Q"};
  Handle<UiButton> botonActivacion;
  Template quibberPrefab;
  Handle<Transform> puntoSalida;
  float fuerzaInicial = 10;
  float tiempoAntesDeExplotar = 2;
  float cooldown = 20;
  float daño = 50;
  float radioDaño = 5;
  Template efectoExplosion;
  LayerMask zombieContadorLayer;
  LayerMask saludEntidadLayer;
  LayerMask otrasEntidadesLayer;
  Handle<UiImage> imagenCooldown;
  bool bloqueadoPorIA = false;
  float tiempoUltimaQuibber = -std::numeric_limits<float>::infinity();
  bool enCooldown = false;

  static void reflect(Reflect<SkritExplode>& r) {
    r.field("teclaActivacion", &SkritExplode::teclaActivacion)
        .field("botonActivacion", &SkritExplode::botonActivacion)
        .field("quibberPrefab", &SkritExplode::quibberPrefab)
        .field("puntoSalida", &SkritExplode::puntoSalida)
        .field("fuerzaInicial", &SkritExplode::fuerzaInicial)
        .field("tiempoAntesDeExplotar", &SkritExplode::tiempoAntesDeExplotar)
        .field("cooldown", &SkritExplode::cooldown)
        .field("daño", &SkritExplode::daño)
        .field("radioDaño", &SkritExplode::radioDaño)
        .field("efectoExplosion", &SkritExplode::efectoExplosion)
        .field("zombieContadorLayer", &SkritExplode::zombieContadorLayer)
        .field("saludEntidadLayer", &SkritExplode::saludEntidadLayer)
        .field("otrasEntidadesLayer", &SkritExplode::otrasEntidadesLayer)
        .field("imagenCooldown", &SkritExplode::imagenCooldown)
        .field("bloqueadoPorIA", &SkritExplode::bloqueadoPorIA)
        .field("tiempoUltimaQuibber", &SkritExplode::tiempoUltimaQuibber)
        .field("enCooldown", &SkritExplode::enCooldown)
        .field("escalaInicialUI", &SkritExplode::escalaInicialUI)
        .message<&SkritExplode::ActivarHabilidad>("ActivarHabilidad");
  }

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
  glm::vec3 escalaInicialUI{1};
  IconoCooldown icono_{this};  // colours, blink (towards its own colour) and pops of imagenCooldown
};

}  // namespace savia
