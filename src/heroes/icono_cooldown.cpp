/*
 * Greys, pops and blinks an ability icon, then restores it. tomarColores must run first, since
 * alUsar and alEstarLista paint with the colours it stored. The blink is a routine held in
 * parpadeo_, and both calls stop it before they touch the icon.
 */
#include "heroes/icono_cooldown.h"

#include <algorithm>
#include <cmath>

namespace savia {

float pingPong01(double t) {
  // The absolute value mirrors negative input; 2.5 wraps to 0.5, and 1.5 folds back to 0.5.
  const double r = std::fmod(std::abs(t), 2.0);
  return static_cast<float>(r <= 1.0 ? r : 2.0 - r);
}

Color mezclarColor(const Color& a, const Color& b, float t) {
  const glm::vec4 v = glm::mix(a.vec(), b.vec(), std::clamp(t, 0.f, 1.f));
  return {v.r, v.g, v.b, v.a};
}

void IconoCooldown::tomarColores(const UiImage* icono) {
  if (!icono) return;
  original_ = icono->color;
  gris_ = {original_.r * kFactorGris, original_.g * kFactorGris, original_.b * kFactorGris, original_.a};
}

void IconoCooldown::alUsar(UiImage* icono, const Color& destinoParpadeo, std::optional<glm::vec3> basePop) {
  yaHizoPop_ = false;
  parpadeo_.stop();
  if (!icono) return;
  icono->color = gris_;
  pop(*icono, basePop);
  parpadeo_.start(Parpadeo(handleOf(icono), gris_, destinoParpadeo, icono->world()));
}

void IconoCooldown::alEstarLista(UiImage* icono, std::optional<glm::vec3> basePop) {
  parpadeo_.stop();
  if (!icono) return;
  icono->color = original_;
  if (yaHizoPop_) return;
  pop(*icono, basePop);
  yaHizoPop_ = true;
}

void IconoCooldown::pop(UiImage& icono, const std::optional<glm::vec3>& base) {
  if (base)
    pop_.pop(icono.transform(), *base);
  else
    pop_.pop(icono.transform());
}

Routine IconoCooldown::Parpadeo(Handle<UiImage> icono, Color desde, Color hasta, World& world) {
  for (;;) {
    // The phase follows game time, not the moment of use: a blink begun at 1 s has phase 1.5 and
    // so starts halfway.
    if (UiImage* i = icono.get()) i->color = mezclarColor(desde, hasta, pingPong01(kVelocidadParpadeo * world.time().time));
    co_await nextFrame();
  }
}

}  // namespace savia
