#pragma once
#include <array>

#include "platform/engine.h"
#include "platform/physics/collider.h"

namespace savia {

// A planted proximity mine. Each frame until it goes off it looks for
// targets within radioDeExplosion on capaDeObjetivos; on the first frame
// that finds any it explodes once: every collider in the radius hurts the
// health it belongs to (friendly health and zombie counters alike, both when
// an object has both), the effect and sound are shown, and the mine goes.
class PP : public Component {
  SAVIA_COMPONENT(PP)
 public:
  static constexpr float kVidaEfecto = 3;  // seconds the effect (and a sound without clip) stays
  // Colliders the frame's search keeps; a fuller radius is asked for in full
  // at the explosion.
  static constexpr int kTamanoBuffer = 16;

  SAVIA_FIELD(float, radioDeExplosion) = 3;
  SAVIA_FIELD(int, danioZombieContador) = 100;
  SAVIA_FIELD(float, danioSaludEntidad) = 100;
  SAVIA_FIELD(LayerMask, capaDeObjetivos);
  SAVIA_FIELD(Template, efectoExplosion);
  SAVIA_FIELD(Template, sonidoExplosion);

  bool HaExplotado() const { return haExplotado; }

  void update() override;

 private:
  void Explotar(int encontrados);
  void Dañar(const Collider& colisionador) const;
  GameObject* Clonar(const Template& plantilla) const;

  SAVIA_STATE(bool, haExplotado) = false;
  std::array<Collider*, kTamanoBuffer> buffer_{};  // scratch of the frame's search, valid only within it
};

}  // namespace savia
