#pragma once
#include <glm/glm.hpp>

#include <array>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "zombies/destino_zombie.h"
#include "zombies/layer_con_prioridad.h"

namespace savia {

class Collider;

// The heavy zombie's brain. It picks its prey like the common zombie, charges
// at berserk speed while the prey is far, stops dead in reach and slams the
// ground: everything on the health layers within two rings around it is hurt.
// It has no hit reaction on purpose (it is not an ImpactReaction), so no
// projectile stuns it or interrupts a slam; its health is its ZombieContador.
class BruthornMovement : public Component {
  SAVIA_COMPONENT(BruthornMovement)
 public:
  static constexpr int kTamanoBuffer = 50;

  SAVIA_FIELD(Handle<NavMeshAgent>, agente);  // empty: the agent of the same object
  SAVIA_FIELD(Handle<Animator>, zombieAnimator);
  SAVIA_FIELD(Handle<Transform>, player);
  SAVIA_FIELD(int, prioridadPlayer) = 10;
  SAVIA_FIELD(std::vector<LayerConPrioridad>, capasYPrioridades1);
  SAVIA_FIELD(std::vector<LayerConPrioridad>, capasYPrioridades2);
  SAVIA_FIELD(LayerMask, capasConSalud);
  SAVIA_FIELD(bool, permitirDañoAZombieContador) = false;
  SAVIA_FIELD(float, radioBusqueda) = 12;
  SAVIA_FIELD(float, distanciaMinima) = 1.5f;
  SAVIA_FIELD(float, tiempoEntreAtaques) = 4;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, comerClips);
  SAVIA_FIELD(float, volumenComer) = 1;
  SAVIA_FIELD(Handle<GameObject>, rayoPrefab);
  SAVIA_FIELD(Handle<GameObject>, chispasPrefab);
  SAVIA_FIELD(float, duracionAnimacionAtaque) = 3;
  SAVIA_FIELD(float, tiempoParaHacerDaño) = 1.5f;
  SAVIA_FIELD(float, intervaloChequeoObjetivo) = 0.3f;
  SAVIA_FIELD(float, radioBerserker) = 8;
  SAVIA_FIELD(float, velocidadBerserker) = 6;
  SAVIA_FIELD(float, dañoArea1Salud) = 80;
  SAVIA_FIELD(float, radioArea1) = 1.8f;
  SAVIA_FIELD(float, dañoArea2Salud) = 30;
  SAVIA_FIELD(float, radioArea2) = 3.5f;
  SAVIA_STATE(float, velocidadNormal) = 0;  // the agent's own speed, read at set-up
  SAVIA_STATE(bool, enModoBerserker) = false;

  static void reflect(Reflect<BruthornMovement>& r) {
    r.message<&BruthornMovement::MarcarComoMuerto>("MarcarComoMuerto");
  }

  // Freezes the zombie for good (offered to the level's death sequence).
  void MarcarComoMuerto();
  // What a slam takes from a zombie health in the inner ring: dañoArea1Salud
  // rounded to the nearest integer, exact halves to the even one.
  int dañoZombieContador() const;

  // Read-outs for the level, tools and tests.
  Transform* objetivoActual() const { return objetivoActual_.get(); }
  bool ataqueEnCurso() const { return ataqueEnCurso_; }
  bool estaMuerto() const { return estaMuerto_; }
  float tiempoUltimoAtaque() const { return tiempoUltimoAtaque_; }

  void start() override;
  void update() override;

 private:
  float ahora() const { return static_cast<float>(world().time().time); }

  Transform* BuscarObjetivo();
  void MoverHacia(const glm::vec3& punto);
  void DetenerMovimiento();
  void ActivarModoBerserker(bool activo);
  Routine RealizarAtaque();
  void AplicarDañoEnArea(const glm::vec3& punto);

  // Run-time state, shown in the dump under the names the read-outs use.
  SAVIA_NAMED_STATE("tiempoUltimoAtaque", float, tiempoUltimoAtaque_) = -999;
  SAVIA_NAMED_STATE("objetivoActual", Handle<Transform>, objetivoActual_);
  Handle<AudioSource> audioSource_;  // found or added again at set-up
  // The slam owns its flag (transient: a clone runs no slam): a zombie
  // hidden mid-slam comes back free.
  SAVIA_NAMED_TRANSIENT("ataqueEnCurso", bool, ataqueEnCurso_) = false;
  SAVIA_NAMED_STATE("estaMuerto", bool, estaMuerto_) = false;
  RoutineSlot ataque_{this, {&ataqueEnCurso_}};
  SAVIA_NAMED_STATE("tiempoChequeoObjetivo", float, tiempoChequeoObjetivo_) = 0;
  std::array<Collider*, kTamanoBuffer> bufferColliders_{};
  DestinoZombie destinoPrevio_;
};

}  // namespace savia
