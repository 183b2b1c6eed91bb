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
  LayerMask capaObjetivo;
  float radioDeteccion = 10;
  float intervaloChequeo = 0.5f;
  std::vector<Handle<GameObject>> objetosAActivar;
  std::vector<Handle<GameObject>> objetosADesactivar;
  Color colorGizmo{1, 0, 0, 1};  // editing aid only
  std::array<Collider*, 10> bufferColliders{};  // valid only during a check
  float tiempoUltimoChequeo = 0;
  bool accionEjecutada = false;

  static void reflect(Reflect<DetectorDeObjetivos>& r) {
    r.field("capaObjetivo", &DetectorDeObjetivos::capaObjetivo)
        .field("radioDeteccion", &DetectorDeObjetivos::radioDeteccion)
        .field("intervaloChequeo", &DetectorDeObjetivos::intervaloChequeo)
        .field("objetosAActivar", &DetectorDeObjetivos::objetosAActivar)
        .field("objetosADesactivar", &DetectorDeObjetivos::objetosADesactivar)
        .field("colorGizmo", &DetectorDeObjetivos::colorGizmo)
        .field("tiempoUltimoChequeo", &DetectorDeObjetivos::tiempoUltimoChequeo)
        .field("accionEjecutada", &DetectorDeObjetivos::accionEjecutada);
  }

  void update() override;

 private:
  void Chequear();
  bool hayColliderActivoEnCapa() const;
  void Actuar();
};

}  // namespace savia
