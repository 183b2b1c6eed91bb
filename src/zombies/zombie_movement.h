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
  static constexpr float kRadioPaseo = 6;
  static constexpr float kVelocidadGiro = 5;

  Handle<NavMeshAgent> agente;  // empty: the agent of the same object
  Handle<Animator> zombieAnimator;
  Handle<Transform> player;
  int prioridadPlayer = 10;
  std::vector<LayerConPrioridad> capasYPrioridades1;
  std::vector<LayerConPrioridad> capasYPrioridades2;
  LayerMask capasConSalud;
  bool permitirDañoAZombieContador = false;
  float radioBusqueda = 12;
  float distanciaMinima = 1.5f;
  float dañoPorMordida = 20;
  float tiempoEntreAtaques = 4;
  Template particulasImpactoPrefab;
  Handle<Transform> puntoParticulas;
  std::vector<Asset<AudioClip>> comerClips;
  float volumenComer = 1;
  std::vector<Asset<AudioClip>> sonidosDaño;
  std::vector<float> volumenSonidosDaño;
  Handle<GameObject> rayoPrefab;
  Handle<GameObject> chispasPrefab;
  float duracionAnimacionAtaque = 3;
  float tiempoParaHacerDaño = 1.5f;
  float intervaloChequeoObjetivo = 0.3f;
  float probabilidadDesvio = 0.3f;
  float radioDesvio = 3;
  float intervaloNuevoDesvio = 3;
  float tiempoMinPausaDano = 1;
  float tiempoMaxPausaDano = 2;

  static void reflect(Reflect<ZombieMovement>& r) {
    r.field("agente", &ZombieMovement::agente)
        .field("zombieAnimator", &ZombieMovement::zombieAnimator)
        .field("player", &ZombieMovement::player)
        .field("prioridadPlayer", &ZombieMovement::prioridadPlayer)
        .field("capasYPrioridades1", &ZombieMovement::capasYPrioridades1)
        .field("capasYPrioridades2", &ZombieMovement::capasYPrioridades2)
        .field("capasConSalud", &ZombieMovement::capasConSalud)
        .field("permitirDañoAZombieContador", &ZombieMovement::permitirDañoAZombieContador)
        .field("radioBusqueda", &ZombieMovement::radioBusqueda)
        .field("distanciaMinima", &ZombieMovement::distanciaMinima)
        .field("dañoPorMordida", &ZombieMovement::dañoPorMordida)
        .field("tiempoEntreAtaques", &ZombieMovement::tiempoEntreAtaques)
        .field("particulasImpactoPrefab", &ZombieMovement::particulasImpactoPrefab)
        .field("puntoParticulas", &ZombieMovement::puntoParticulas)
        .field("comerClips", &ZombieMovement::comerClips)
        .field("volumenComer", &ZombieMovement::volumenComer)
        .field("sonidosDaño", &ZombieMovement::sonidosDaño)
        .field("volumenSonidosDaño", &ZombieMovement::volumenSonidosDaño)
        .field("rayoPrefab", &ZombieMovement::rayoPrefab)
        .field("chispasPrefab", &ZombieMovement::chispasPrefab)
        .field("duracionAnimacionAtaque", &ZombieMovement::duracionAnimacionAtaque)
        .field("tiempoParaHacerDaño", &ZombieMovement::tiempoParaHacerDaño)
        .field("intervaloChequeoObjetivo", &ZombieMovement::intervaloChequeoObjetivo)
        .field("probabilidadDesvio", &ZombieMovement::probabilidadDesvio)
        .field("radioDesvio", &ZombieMovement::radioDesvio)
        .field("intervaloNuevoDesvio", &ZombieMovement::intervaloNuevoDesvio)
        .field("tiempoMinPausaDano", &ZombieMovement::tiempoMinPausaDano)
        .field("tiempoMaxPausaDano", &ZombieMovement::tiempoMaxPausaDano)
        .message<&ZombieMovement::MarcarComoMuerto>("MarcarComoMuerto");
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
  void RotarHacia(const glm::vec3& punto);
  glm::vec3 ObtenerDestinoConDesvio(const glm::vec3& punto);
  void MoverHacia(const glm::vec3& punto);
  void DetenerMovimiento();
  bool PuedeAtacar() const;
  void Pasear();
  void ActualizarAnimacionCaminar();
  Routine RealizarAtaque(Handle<Transform> objetivo);
  void AplicarDañoSaludEntidad(Transform& objetivo);
  void ReproducirSonidoComer();
  void ActivarEfectosAtaque();
  void ActivarYDesactivarEfecto(const Handle<GameObject>& efecto);
  Routine DesactivarDespuesDe(float segundos, Handle<GameObject> efecto);
  Routine ImpactoConPausa();
  void CrearParticulasImpacto();

  float tiempoUltimoAtaque_ = -999;
  Handle<Transform> objetivoActual_;
  Handle<AudioSource> audioSource_;
  bool ataqueEnCurso_ = false;
  bool estaMuerto_ = false;
  bool estaStunneado_ = false;
  // The bite and the stun own their flags: a zombie hidden mid-bite or
  // mid-stun comes back free to move and bite.
  RoutineSlot ataque_{this, {&ataqueEnCurso_}};
  RoutineSlot aturdimiento_{this, {&estaStunneado_}};
  float tiempoChequeoObjetivo_ = 0;
  std::array<Collider*, kTamanoBuffer> bufferColliders_{};
  glm::vec3 offsetDesvio_{0};
  float tiempoUltimoDesvio_ = -5;
  glm::vec3 destinoPrevio_{0};
  // Whether destinoPrevio_ is a destination the agent really holds: right
  // after a stop (or before the first move) any point must be handed over,
  // even one that lies within 0.1 of the world origin.
  bool hayDestinoPrevio_ = false;
};

}  // namespace savia
