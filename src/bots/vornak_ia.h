#pragma once
#include <glm/glm.hpp>

#include <optional>
#include <vector>
#include <string_view>

#include "bots/herramientas_bot.h"
#include "heroes/quibber_bomb.h"
#include "heroes/vornak_shoot.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {

// The companion bot of a switchable Vornak hero: while the player controls
// another hero it keeps near the main player, flees zombies that come too
// close, fires bursts at the nearest zombie through a clear line of fire and
// side-steps to find one. Character switching hands the hero over with
// ActivarIA.
class VornakIA : public Component {
  SAVIA_COMPONENT(VornakIA)
 public:
  static constexpr std::string_view Anim_Walking = bot::kAnimCaminar;
  static constexpr float kAlturaApuntado = 1.5f;
  static constexpr float kAlturaLateral = 0.5f;
  static constexpr float kDistanciaHuida = 4;
  static constexpr float kRadioBusquedaMalla = 2;
  static constexpr float kRadioDestinoSeguro = 5;
  static constexpr float kPasoLateral = 2;
  static constexpr float kPasoAlejarse = 2;
  static constexpr float kRadioDeambular = 3;
  static constexpr float kVelocidadCaminar = 0.1f;

  SAVIA_FIELD(float, radioDeteccion) = 15;
  SAVIA_FIELD(float, rangoDisparo) = 12;
  SAVIA_FIELD(float, distanciaSeguraDisparo) = 6;
  SAVIA_FIELD(LayerMask, layerZombies);
  SAVIA_FIELD(LayerMask, layerObstaculos);
  SAVIA_FIELD(Handle<Transform>, jugadorPrincipal);
  SAVIA_FIELD(float, distanciaMaxJugador) = 12;
  SAVIA_FIELD(float, distanciaMinJugador) = 5;
  SAVIA_FIELD(int, disparosPorRafaga) = 3;
  SAVIA_FIELD(float, tiempoEntreRafagas) = 1;
  SAVIA_FIELD(Handle<QuibberBomb>, quibberBombScript);

  // true: the bot takes the hero; false: the player does.
  void ActivarIA(bool estado);
  bool Activa() const { return activa; }
  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  int DisparosRestantes() const { return disparosRestantes; }

  void start() override;
  void update() override;

 private:
  void TomarComponentes();
  void DispararAlObjetivo();
  bool TieneLineaDeTiro();
  // The nearest mesh point beside the bot with a clear view of the target.
  std::optional<glm::vec3> BuscarPosicionLateral();
  glm::vec3 destinoSeguro(const glm::vec3& direccion, float distancia);
  void MoverA(const glm::vec3& destino);
  glm::vec3 puntoDeApuntado() const;
  glm::vec3 origenDeDisparo() const;
  void caminar(bool valor);

  SAVIA_STATE(int, disparosRestantes) = 0;
  SAVIA_STATE(float, tiempoSiguienteDisparo) = 0;
  SAVIA_STATE(float, tiempoSiguienteRafaga) = 0;
  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<VornakShoot>, shooter);
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  SAVIA_STATE(Handle<Animator>, animator);
  SAVIA_STATE(bool, activa) = false;
  // Scratch for the zombies in reach, refilled and emptied within one frame;
  // only its capacity is kept, so a crowd of hundreds costs no allocation.
  std::vector<Collider*> zombisCerca_;
};

}  // namespace savia
