#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Logs the listed keys when they are pressed (handy with --input scripts).
class RegistroDeTeclas : public Component {
  SAVIA_COMPONENT(RegistroDeTeclas)
 public:
  SAVIA_FIELD(std::vector<KeyCode>, teclas);
  void update() override;
};

}  // namespace savia
