#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Logs the listed keys when they are pressed (handy with --input scripts).
class RegistroDeTeclas : public Component {
  SAVIA_COMPONENT(RegistroDeTeclas)
 public:
  std::vector<KeyCode> teclas;
  static void reflect(Reflect<RegistroDeTeclas>& r) { r.field("teclas", &RegistroDeTeclas::teclas); }
  void update() override;
};

}  // namespace savia
