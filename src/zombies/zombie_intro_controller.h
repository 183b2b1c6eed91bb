#pragma once
#include "platform/engine.h"

namespace savia {

// The short intro piece a zombie enters with: after a delay it puts the real
// zombie at its own pose and switches itself off (the wave director then
// drops and removes it).
class ZombieIntroController : public Component {
  SAVIA_COMPONENT(ZombieIntroController)
 public:
  SAVIA_FIELD(Template, prefabAClonar);
  SAVIA_FIELD(float, tiempoAntesDeClonar) = 2;

  static void reflect(Reflect<ZombieIntroController>& r) {
    r.message<&ZombieIntroController::ClonarYDesactivar>("ClonarYDesactivar");
  }

  void ClonarYDesactivar();
  void start() override;
};

}  // namespace savia
