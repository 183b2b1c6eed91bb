#pragma once
#include <array>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// Checks every `intervaloChequeo` seconds for targets on a layer and, on the
// first check that finds one, switches two lists once and stops.
class DetectorDeObjetivos : public Component {
  SAVIA_COMPONENT(DetectorDeObjetivos)
 public:
  SAVIA_FIELD(LayerMask, capaObjetivo);
  SAVIA_FIELD(float, radioDeteccion) = 10;
  SAVIA_FIELD(float, intervaloChequeo) = 0.5f;
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosAActivar);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosADesactivar);
  SAVIA_FIELD(Color, colorGizmo){1, 0, 0, 1};  // editing aid only
  std::array<Collider*, 10> bufferColliders{};  // valid only during a check
  SAVIA_STATE(float, tiempoUltimoChequeo) = 0;
  SAVIA_STATE(bool, accionEjecutada) = false;

  void update() override;

 private:
  void Chequear();
  bool hayColliderActivoEnCapa() const;
  void Actuar();
};

}  // namespace savia
