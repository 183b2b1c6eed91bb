#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Keeps `objetivoActual` on the candidate nearest to this object.
class NearestTargetDetector : public Component {
  SAVIA_COMPONENT(NearestTargetDetector)
 public:
  SAVIA_FIELD(std::vector<Handle<Transform>>, posiblesObjetivos);
  SAVIA_STATE(Handle<Transform>, objetivoActual);

  void update() override;
};

}  // namespace savia
