#pragma once
#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// A zombie's death object: shows its particles, lets the death animation run
// for a while, then stops animating and removes itself.
class AutoDestruirZombie : public Component {
  SAVIA_COMPONENT(AutoDestruirZombie)
 public:
  SAVIA_FIELD(Template, deathParticles);
  SAVIA_FIELD(float, tiempoAntesDeDestruir) = 3;

  void start() override;

 private:
  Routine DestruirTrasEspera();
  Handle<Animator> anim;
};

}  // namespace savia
