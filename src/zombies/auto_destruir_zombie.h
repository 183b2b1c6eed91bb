#pragma once
#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// A zombie's death object: shows its particles, lets the death animation run
// for a while, then stops animating and removes itself.
class AutoDestruirZombie : public Component {
  SAVIA_COMPONENT(AutoDestruirZombie)
 public:
  Template deathParticles;
  float tiempoAntesDeDestruir = 3;

  static void reflect(Reflect<AutoDestruirZombie>& r) {
    r.field("deathParticles", &AutoDestruirZombie::deathParticles)
        .field("tiempoAntesDeDestruir", &AutoDestruirZombie::tiempoAntesDeDestruir);
  }

  void start() override;

 private:
  Routine DestruirTrasEspera();
  Handle<Animator> anim;
};

}  // namespace savia
