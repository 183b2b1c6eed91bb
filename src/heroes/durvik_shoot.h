#pragma once
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "heroes/curacion_heroe.h"
#include "heroes/voz_heroe.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui.h"
#include "player/control_heroe.h"

namespace savia {

// Weapon-and-body controller of the Durvik hero, played with keyboard and
// mouse: the left button fires while held, R reloads (the reload takes as
// long as the shot interval), Space jumps. It finds the ground with its own
// downward ray and takes the walking state from its body's speed. All of its
// per-frame work happens under player control only; there is no glide.
class DurvikShoot : public Component, public ControlHeroe {
  SAVIA_COMPONENT(DurvikShoot)
 public:
  static constexpr std::string_view Anim_IsWalking = "isWalking";
  static constexpr std::string_view Anim_ShootingMoving = "isDisparandoMovimiento";
  static constexpr std::string_view Anim_ShootingIdle = "isDisparandoQuieto";
  static constexpr std::string_view Anim_Jumping = "isSaltando";
  static constexpr std::string_view Anim_Recargar = "Recargar";
  static constexpr std::string_view Anim_ReceivingDamage = kAnimRecibirDaño;
  static constexpr std::string_view Anim_Gliding = "isPlaneando";
  // Voices on temporary objects named "AudioExtraTemp", volume kept in [0, 2].
  static constexpr EstiloVoz kEstiloVoz{"AudioExtraTemp", 0, 2};
  // Squared horizontal speed above which the body counts as moving (0.1 u/s).
  static constexpr float kVelocidadCaminar2 = 0.01f;

  SAVIA_FIELD(LayerMask, layerSuelo);
  SAVIA_FIELD(float, groundCheckDistance) = 0.1f;
  SAVIA_FIELD(float, forcedAirDuration) = 0.3f;
  SAVIA_FIELD(Handle<Transform>, puntoDisparo);
  SAVIA_FIELD(Template, briselOriginal);
  SAVIA_FIELD(LayerMask, layerObstaculo);
  SAVIA_FIELD(float, distanciaDisparo) = 100;
  SAVIA_STATE(float, tiempoUltimoDisparo) = 0;
  SAVIA_FIELD(float, tiempoEntreDisparos) = 1.5f;
  SAVIA_FIELD(int, municionMaxima) = 5;
  SAVIA_STATE(int, municionActual) = 0;
  SAVIA_FIELD(KeyCode, teclaRecargar){"R"};
  SAVIA_FIELD(Handle<UiText>, textoMunicion);
  SAVIA_FIELD(Handle<GameObject>, imagenMunicion);
  SAVIA_FIELD(Handle<GameObject>, canvasJugador);
  SAVIA_FIELD(Handle<Animator>, animator);
  SAVIA_FIELD(std::vector<Handle<AudioSource>>, audiosDisparo);
  SAVIA_FIELD(float, volumenDisparo) = 1;
  SAVIA_FIELD(std::vector<Handle<AudioSource>>, audiosRecarga);
  SAVIA_FIELD(float, volumenRecarga) = 1;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsRecargaExtra);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsSaltoExtra);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsDañoExtra);
  SAVIA_FIELD(float, volumenExtra) = 1;
  SAVIA_FIELD(float, fuerzaSalto) = 7;
  SAVIA_FIELD(float, cantidadCuracionPorRecarga) = 5;
  SAVIA_FIELD(int, intentosCuracionMaximos) = 3;
  SAVIA_FIELD(Handle<GameObject>, objetoDia);
  SAVIA_FIELD(Handle<GameObject>, objetoPlaneo);

  static void reflect(Reflect<DurvikShoot>& r) {
    r.message<&DurvikShoot::ActualizarUI>("ActualizarUI").message<&DurvikShoot::IniciarRecarga>("IniciarRecarga");
  }

  // Spawns one projectile from the muzzle along the unit `direccionDisparo`
  // and plays a shot sound; spends no ammunition. Nothing without a
  // projectile template or muzzle. `seMueve` is not used by this hero.
  void Disparar(const glm::vec3& direccionDisparo, bool seMueve);
  // Starts the reload unless one runs.
  void IniciarRecarga();
  bool EstaRecargando() const { return estaRecargando; }
  // Redraws the ammunition text and shows its icon.
  void ActualizarUI();
  void SetControlJugador(bool esJugador) override;
  bool EsControladoPorJugador() const override { return controlPorJugador; }
  // This hero never touches PlayerMovement: the switching manager does.
  bool ConmutaMovimiento() const override { return false; }

  // Read-only views of the body state, for other components and tools.
  bool TiempoAereoForzado() const { return _forcedAirTime; }
  int IntentosCuracionRestantes() const { return intentosCuracionRestantes; }

  void start() override;
  void update() override;

 private:
  bool RayoSuelo() const;
  void Saltar();
  void Disparo();
  void ReaccionAlDaño();
  Routine Recargar();
  Routine RutinaTiempoAereo();

  SAVIA_STATE(int, intentosCuracionRestantes) = 0;
  Handle<SaludEntidad> saludEntidad;
  Handle<SimpleGravity> simpleGravity;  // optional: the jump speed goes through it when present
  Handle<RigidBody> rb;
  SAVIA_FIELD(bool, controlPorJugador) = true;  // private, but the level sets it

  // Owned by their routines: hiding the hero (a fall) ends them and clears
  // the flags, so the weapon and the jump are never left locked. Transient:
  // a clone runs neither routine.
  SAVIA_TRANSIENT(bool, estaRecargando) = false;
  SAVIA_TRANSIENT(bool, _forcedAirTime) = false;
  RoutineSlot rutinaRecarga_{this, {&estaRecargando}};
  RoutineSlot rutinaAire_{this, {&_forcedAirTime}};
};

}  // namespace savia
