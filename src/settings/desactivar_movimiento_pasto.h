#pragma once
#include "platform/engine.h"

namespace savia {

// Stills the wind on its object's terrain grass.
class DesactivarMovimientoPasto : public Component {
  SAVIA_COMPONENT(DesactivarMovimientoPasto)
 public:
  void start() override;
};

}  // namespace savia
