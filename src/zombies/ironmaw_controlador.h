#pragma once
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "combat/zombie_contador.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "waves/oleadas.h"

namespace savia {

class Collider;

// The boss, Ironmaw: walks from house to house in the level's order and
// smashes each until it falls, strikes either hero that comes near, fells the
// trees it walks into and, every so often, stops to call a wave through the
// wave director. At 80 % health it turns aggressive for good (new speed,
// harder blows). Its health is an ordinary ZombieContador; when it runs out
// the boss leaves its death object in its place.
class IronmawControlador : public Component {
  SAVIA_COMPONENT(IronmawControlador)
 public:
  static constexpr std::string_view Anim_Walking = "isWalking";
  static constexpr std::string_view Anim_Pisoton = "Pisoton";
  static constexpr std::string_view Anim_Manotazo = "Manotazo";
  static constexpr std::string_view Anim_DestruirCasa = "DestruirCasa";
  static constexpr std::string_view Anim_LanzarOleada = "LanzarOleada";
  // Wind-up of a strike, a smash and a wave call before they take effect.
  static constexpr float kDuracionGolpe = 1.5f;
  static constexpr float kFraccionAgresiva = 0.8f;
  static constexpr float kVidaEfectoSinAnimacion = 2;

  SAVIA_FIELD(std::vector<Handle<Transform>>, casasObjetivo);
  SAVIA_FIELD(float, distanciaLlegada) = 3;
  SAVIA_FIELD(Handle<Transform>, jugador1);
  SAVIA_FIELD(Handle<Transform>, jugador2);
  SAVIA_FIELD(float, rangoAtaqueCercano) = 6;
  SAVIA_FIELD(float, tiempoEntreAtaquesCercanos) = 5;
  SAVIA_FIELD(float, dañoPorAtaqueACasa) = 50;
  SAVIA_FIELD(float, dañoPorAtaqueAJugador) = 30;
  SAVIA_FIELD(Template, efectoCasaDesactivada);
  SAVIA_FIELD(Template, efectoArbolDesactivado);
  SAVIA_FIELD(LayerMask, layerArboles);
  SAVIA_FIELD(Handle<ZombieContador>, zombieContador);  // empty: the one on the same object
  SAVIA_FIELD(Template, ironmawConAnimacionDeMuerte);
  SAVIA_FIELD(float, velocidadAgresiva) = 2;
  SAVIA_FIELD(float, multiplicadorDañoAgresivo) = 2;
  SAVIA_FIELD(Handle<Oleadas>, scriptOleadas);
  SAVIA_FIELD(int, indiceOleadaIronmaw) = 0;
  SAVIA_FIELD(float, tiempoEntreOleadas) = 40;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosManotazoYPisoton);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosAtaqueCasa);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosLlamarOleada);
  SAVIA_FIELD(float, volumenAtaqueJugador) = 1;
  SAVIA_FIELD(float, volumenAtaqueCasa) = 1;
  SAVIA_FIELD(float, volumenOleada) = 1;

  // Run-time state, written by the boss only.
  SAVIA_STATE(bool, modoAgresivo) = false;
  SAVIA_STATE(bool, yaMurio) = false;
  SAVIA_STATE(int, indiceCasaActual) = 0;
  SAVIA_STATE(float, proximoAtaqueCercano) = 0;

  // Whether a smash, a strike or a wave call (wind-up and pause) is under way.
  bool Destruyendo() const { return destruyendo_; }
  bool EnAtaqueCercano() const { return enAtaqueCercano_; }
  bool PuedeLlamarOleada() const { return !llamandoOleada_; }

  void start() override;
  void update() override;
  // A tree walking into the boss's trigger volume falls.
  void onTriggerEnter(Collider& otro) override;

 private:
  float ahora() const { return static_cast<float>(world().time().time); }
  bool alAlcance(const Transform& otro, float distancia) const;
  void AvisarConfiguracion();
  void ActivarModoAgresivo();
  Transform* CandidatoAtaqueCercano() const;
  Routine AtaqueCercano(Handle<Transform> jugador);
  Routine DestruirCasa(Handle<Transform> casa);
  Routine ActivarOleadaEspecial();
  void ReproducirSonido(const std::vector<Asset<AudioClip>>& clips, float volumen);
  void MoverAlSiguienteObjetivoValido();
  void DetenerCamino();
  void Animar(std::string_view trigger);
  void Caminar(bool valor);
  void MorirIronmaw();
  void InstanciarYDestruirEfecto(const Template& plantilla, const glm::vec3& posicion);

  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<Animator>, animator);
  SAVIA_STATE(Handle<AudioSource>, audioSource);

  // Each routine owns the flag that says it is under way: a boss hidden in
  // the middle of one comes back free to strike, smash and call again. The
  // flags are transient: a clone runs none of those routines.
  SAVIA_NAMED_TRANSIENT("destruyendo", bool, destruyendo_) = false;
  SAVIA_NAMED_TRANSIENT("enAtaqueCercano", bool, enAtaqueCercano_) = false;
  SAVIA_NAMED_TRANSIENT("llamandoOleada", bool, llamandoOleada_) = false;
  RoutineSlot ataqueCercano_{this, {&enAtaqueCercano_}};
  RoutineSlot destruccion_{this, {&destruyendo_}};
  RoutineSlot llamada_{this, {&llamandoOleada_}};
};

}  // namespace savia
