#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// A button that resumes time and loads a scene.
class CambioEscenaBoton : public Component {
  SAVIA_COMPONENT(CambioEscenaBoton)
 public:
  SAVIA_FIELD(std::string, nombreEscenaACargar);
  SAVIA_FIELD(Handle<UiButton>, miBoton);

  static void reflect(Reflect<CambioEscenaBoton>& r) { r.message<&CambioEscenaBoton::CambiarEscena>("CambiarEscena"); }

  // Sets the time scale to 1 and loads the scene; an empty name only warns.
  // A refused load leaves the time scale as it was.
  void CambiarEscena();
  void start() override;
};

}  // namespace savia
