#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Keeps `objetivoActual` on the candidate nearest to this object.
class NearestTargetDetector : public Component {
  SAVIA_COMPONENT(NearestTargetDetector)
 public:
  std::vector<Handle<Transform>> posiblesObjetivos;
  Handle<Transform> objetivoActual;

  static void reflect(Reflect<NearestTargetDetector>& r) {
    r.field("posiblesObjetivos", &NearestTargetDetector::posiblesObjetivos)
        .field("objetivoActual", &NearestTargetDetector::objetivoActual);
  }

  void update() override;
};

}  // namespace savia
