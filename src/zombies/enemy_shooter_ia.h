#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "combat/zombie_contador.h"
#include "heroes/vornak_shoot.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace savia {

// Turns a hero body with a VornakShoot into an enemy: it picks the nearest
// object of its target layers, backs away when it is too close, walks up when
// it is out of range, turns toward it and fires bursts through the shooter.
// Its health is the ZombieContador on the same object, so the heroes' weapons
// treat it as a zombie.
class EnemyShooterIA : public Component {
  SAVIA_COMPONENT(EnemyShooterIA)
 public:
  static constexpr std::string_view Anim_Walking = "isWalking";
  static constexpr int kTamanoBuffer = 64;
  static constexpr float kAlturaApuntado = 0.8f;
  static constexpr float kDistanciaHuida = 4;
  static constexpr float kRadioMallaHuida = 3;
  static constexpr float kVelocidadGiro = 6;
  static constexpr float kVelocidadMovimiento = 0.1f;

  SAVIA_FIELD(LayerMask, layerObjetivos);
  SAVIA_FIELD(float, radioDeteccion) = 20;
  SAVIA_FIELD(float, rangoDisparo) = 12;
  SAVIA_FIELD(float, distanciaSeguraDisparo) = 6;
  SAVIA_FIELD(float, tiempoHuirAlRecibirDaño) = 2;
  SAVIA_FIELD(int, disparosPorRafaga) = 3;
  SAVIA_FIELD(float, tiempoEntreRafagas) = 1;

  // Damage through this bot (its counter) that also sends it fleeing. The
  // heroes' projectiles strike the counter directly and never call it.
  void RecibirImpacto(int danio);

  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  int DisparosRestantes() const { return disparosRestantes; }
  float TiempoHuyendo() const { return tiempoHuyendo; }

  void start() override;
  void update() override;

 private:
  float ahora() const { return static_cast<float>(world().time().time); }
  Transform* BuscarObjetivo();
  void Moverse(const Transform& objetivo);
  void Girar(const glm::vec3& punto);
  void Disparar();
  float velocidadAgente() const;

  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<VornakShoot>, shooter);
  SAVIA_STATE(Handle<Animator>, animator);
  SAVIA_STATE(Handle<ZombieContador>, vida);
  SAVIA_STATE(int, disparosRestantes) = 0;
  SAVIA_STATE(float, tiempoSiguienteDisparo) = 0;
  SAVIA_STATE(float, tiempoSiguienteRafaga) = 0;
  SAVIA_STATE(float, tiempoHuyendo) = 0;
  SAVIA_STATE(Handle<Transform>, objetivoActual);
};

}  // namespace savia
