#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// The E key loads a scene.
class CambiarEscenaConE : public Component {
  SAVIA_COMPONENT(CambiarEscenaConE)
 public:
  SAVIA_FIELD(std::string, nombreDeLaEscenaDestino) = "NombreDeTuOtraEscena";

  static void reflect(Reflect<CambiarEscenaConE>& r) { r.message<&CambiarEscenaConE::CargarEscena>("CargarEscena"); }

  // Loads the destination; an empty name or a refused load logs an error.
  void CargarEscena();
  void update() override;
};

}  // namespace savia
