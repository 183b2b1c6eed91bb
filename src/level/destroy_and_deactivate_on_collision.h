#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// Whatever on `targetLayer` enters its trigger or touches it is destroyed,
// and a list of objects is switched off (again on every such contact).
class DestroyAndDeactivateOnCollision : public Component {
  SAVIA_COMPONENT(DestroyAndDeactivateOnCollision)
 public:
  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objectsToDeactivate);

  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;

 private:
  void alContacto(GameObject* otro);
};

}  // namespace savia
