#pragma once
#include "platform/engine.h"

namespace savia {

// Destroys its object `retraso` seconds after its first frame, through a
// delayed call of "Destruir" (demo scene).
class AutoDestruccion : public Component {
  SAVIA_COMPONENT(AutoDestruccion)
 public:
  SAVIA_FIELD(float, retraso) = 2.5f;
  static void reflect(Reflect<AutoDestruccion>& r) { r.message<&AutoDestruccion::Destruir>("Destruir"); }
  void start() override;
  void Destruir();
};

}  // namespace savia
