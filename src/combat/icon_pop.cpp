#include "combat/icon_pop.h"

#include <algorithm>

namespace savia {

namespace {

// Puts the icon back at its base when the pop's routine goes, however it goes.
struct VolverABase {
  Handle<Transform> icono;
  glm::vec3 base;
  ~VolverABase() {
    if (Transform* t = icono.get()) t->setLocalScale(base);
  }
};

}  // namespace

void IconPop::pop(Transform& icono, const glm::vec3& base) {
  slot_.stop();
  icono.setLocalScale(base);
  slot_.start(Pop(icono.handle(), base, icono.gameObject().world()));
}

void IconPop::pop(Transform& icono) {
  slot_.stop();  // back at the running pop's base first
  pop(icono, icono.localScale());
}

Routine IconPop::Pop(Handle<Transform> icono, glm::vec3 base, World& world) {
  VolverABase alTerminar{icono, base};
  const glm::vec3 grande = base * kEscala;
  for (int fase = 0; fase < 2; ++fase) {
    const glm::vec3 desde = fase == 0 ? base : grande;
    const glm::vec3 hasta = fase == 0 ? grande : base;
    float t = 0;
    while (t < kDuracionFase) {
      t += world.time().deltaTime;
      if (Transform* r = icono.get()) r->setLocalScale(glm::mix(desde, hasta, std::clamp(t / kDuracionFase, 0.f, 1.f)));
      co_await nextFrame();
    }
  }
}

}  // namespace savia
