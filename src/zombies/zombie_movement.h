#pragma once
#include <glm/glm.hpp>

#include <array>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "combat/damage.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "zombies/destino_zombie.h"
#include "zombies/layer_con_prioridad.h"

namespace savia {

class Collider;

// The common zombie's brain: picks a target by layer priority, walks to it
// over the navigation mesh with the odd random detour, turns to face it and
// bites it at fixed intervals once in reach. A projectile hit stuns it for a
// short random pause; with nothing to chase it wanders. Its health (and its
// death) is the ZombieContador on the same object.
class ZombieMovement : public Component, public ImpactReaction {
  SAVIA_COMPONENT(ZombieMovement)
 public:
  static constexpr int kTamanoBuffer = 50;
  static constexpr float kProbabilidadSonidoComer = 0.2f;
  static constexpr float kProbabilidadSonidoDano = 0.15f;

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
  SAVIA_FIELD(float, dañoPorMordida) = 20;
  SAVIA_FIELD(float, tiempoEntreAtaques) = 4;
  SAVIA_FIELD(Template, particulasImpactoPrefab);
  SAVIA_FIELD(Handle<Transform>, puntoParticulas);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, comerClips);
  SAVIA_FIELD(float, volumenComer) = 1;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosDaño);
  SAVIA_FIELD(std::vector<float>, volumenSonidosDaño);
  SAVIA_FIELD(Handle<GameObject>, rayoPrefab);
  SAVIA_FIELD(Handle<GameObject>, chispasPrefab);
  SAVIA_FIELD(float, duracionAnimacionAtaque) = 3;
  SAVIA_FIELD(float, tiempoParaHacerDaño) = 1.5f;
  SAVIA_FIELD(float, intervaloChequeoObjetivo) = 0.3f;
  SAVIA_FIELD(float, probabilidadDesvio) = 0.3f;
  SAVIA_FIELD(float, radioDesvio) = 3;
  SAVIA_FIELD(float, intervaloNuevoDesvio) = 3;
  SAVIA_FIELD(float, tiempoMinPausaDano) = 1;
  SAVIA_FIELD(float, tiempoMaxPausaDano) = 2;

  static void reflect(Reflect<ZombieMovement>& r) {
    r.message<&ZombieMovement::MarcarComoMuerto>("MarcarComoMuerto");
  }

  // A projectile struck this zombie: stun it (ignored while stunned or dead).
  void ActivarImpacto() override;
  // Freezes the zombie for good (offered to the level's death sequence).
  void MarcarComoMuerto();

  // Read-outs for the level, tools and tests.
  Transform* objetivoActual() const { return objetivoActual_.get(); }
  bool ataqueEnCurso() const { return ataqueEnCurso_; }
  bool estaStunneado() const { return estaStunneado_; }
  bool estaMuerto() const { return estaMuerto_; }
  float tiempoUltimoAtaque() const { return tiempoUltimoAtaque_; }
  const glm::vec3& offsetDesvio() const { return offsetDesvio_; }

  // Set-up; runs early (ensureStarted) when a fresh clone is struck before
  // its first frame.
  void start() override;
  void update() override;

 private:
  float ahora() const { return static_cast<float>(world().time().time); }

  Transform* BuscarObjetivo();
  // The detour rule: draws a new offset when it is due; the mesh point
  // nearest `punto` plus the offset (`punto` itself when the mesh has none
  // within twice radioDesvio).
  glm::vec3 ObtenerDestinoConDesvio(const glm::vec3& punto);
  void MoverHacia(const glm::vec3& punto);
  void DetenerMovimiento();
  bool PuedeAtacar() const;
  void Pasear();
  Routine RealizarAtaque(Handle<Transform> objetivo);
  void AplicarDañoSaludEntidad(Transform& objetivo);
  void ActivarEfectosAtaque();
  Routine ImpactoConPausa();
  void CrearParticulasImpacto();

  // Run-time state, shown in the dump under the names the read-outs use.
  SAVIA_NAMED_STATE("tiempoUltimoAtaque", float, tiempoUltimoAtaque_) = -999;
  SAVIA_NAMED_STATE("objetivoActual", Handle<Transform>, objetivoActual_);
  Handle<AudioSource> audioSource_;  // found or added again at set-up
  // The bite and the stun own their flags (transient: a clone runs neither):
  // a zombie hidden mid-bite or mid-stun comes back free to move and bite.
  SAVIA_NAMED_TRANSIENT("ataqueEnCurso", bool, ataqueEnCurso_) = false;
  SAVIA_NAMED_STATE("estaMuerto", bool, estaMuerto_) = false;
  SAVIA_NAMED_TRANSIENT("estaStunneado", bool, estaStunneado_) = false;
  RoutineSlot ataque_{this, {&ataqueEnCurso_}};
  RoutineSlot aturdimiento_{this, {&estaStunneado_}};
  SAVIA_NAMED_STATE("tiempoChequeoObjetivo", float, tiempoChequeoObjetivo_) = 0;
  std::array<Collider*, kTamanoBuffer> bufferColliders_{};
  SAVIA_NAMED_STATE("offsetDesvio", glm::vec3, offsetDesvio_){0};
  SAVIA_NAMED_STATE("tiempoUltimoDesvio", float, tiempoUltimoDesvio_) = -5;
  DestinoZombie destinoPrevio_;
};

}  // namespace savia
