/*
 * Throws a bomb from a key or button, arms it with an explosion component and shows the cooldown
 * on an icon. Both inputs go through ActivarHabilidad, so its cooldown and bot block hold for
 * either, and update empties the icon until TerminarCooldown frees the ability.
 */
#include "heroes/skrit_explode.h"

#include <algorithm>

#include "heroes/skrit_explosion.h"

namespace savia {

SAVIA_REGISTER(SkritExplode)

void SkritExplode::start() {
  if (UiButton* boton = botonActivacion.get()) boton->onClick.addListener(lifeToken(), [this] { ActivarHabilidad(); });
  icono_.tomarColores(imagenCooldown.get());
  if (UiImage* icono = imagenCooldown.get()) {
    escalaInicialUI = icono->transform().localScale();
    icono->setFillAmount(0);
  }
}

void SkritExplode::ActivarHabilidad() {
  if (enCooldown || bloqueadoPorIA) return;
  GameObject* bomba = lanzarBomba(std::nullopt);
  if (bomba)
    bomba->addComponent<SkritExplosion>().Configurar(daño, radioDaño, efectoExplosion, tiempoAntesDeExplotar,
                                                     zombieContadorLayer, saludEntidadLayer, otrasEntidadesLayer);
  if (UiImage* icono = imagenCooldown.get()) icono->setFillAmount(1);
  icono_.alUsar(imagenCooldown.get(), icono_.colorOriginal(), escalaInicialUI);
  // Emitted last, so listeners find the bomb already configured; a failed throw emits nothing.
  if (bomba) OnSkritExpelled.emit();
}

void SkritExplode::update() {
  if (world().service<Input>().getKeyDown(teclaActivacion.name)) ActivarHabilidad();
  if (!enCooldown) return;

  const double pasado = world().time().time - static_cast<double>(tiempoUltimaQuibber);
  if (pasado >= static_cast<double>(cooldown) - kTimeEpsilon) {
    TerminarCooldown();
    return;
  }
  if (UiImage* icono = imagenCooldown.get()) {
    const double fraccion = cooldown > 0 ? pasado / static_cast<double>(cooldown) : 1.0;
    // With a cooldown of 8 and 2 seconds gone, the fill is 1 - 0.25 = 0.75. A throw time ahead of
    // the clock gives a negative fraction and shows a full icon.
    icono->setFillAmount(fraccion < 0 ? 1.f : std::clamp(1.f - static_cast<float>(fraccion), 0.f, 1.f));
  }
}

void SkritExplode::TerminarCooldown() {
  enCooldown = false;
  if (UiImage* icono = imagenCooldown.get()) icono->setFillAmount(0);
  icono_.alEstarLista(imagenCooldown.get(), escalaInicialUI);
}

}  // namespace savia
