#pragma once
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "heroes/curacion_heroe.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/control_heroe.h"

namespace savia {

// The touch controller of a Vornak-kind hero: the fire stick fires, the
// movement stick drives the walking and shooting animations, the ground is
// found by its own downward ray and the reload time is a field. It never
// switches the hero's PlayerMovement; the healer bot drives it through its
// public operations.
class VornakInputController : public Component, public ControlHeroe {
  SAVIA_COMPONENT(VornakInputController)
 public:
  static constexpr std::string_view Anim_IsWalking = "isWalking";
  static constexpr std::string_view Anim_ShootingMoving = "isDisparandoMovimiento";
  static constexpr std::string_view Anim_ShootingIdle = "isDisparandoQuieto";
  static constexpr std::string_view Anim_Jumping = "isSaltando";
  static constexpr std::string_view Anim_Recargar = "Recargar";
  static constexpr std::string_view Anim_ReceivingDamage = kAnimRecibirDaño;
  static constexpr std::string_view Anim_Gliding = "isPlaneando";
  static constexpr std::string_view Anim_DispararPlaneo = "DispararPlaneo";
  // Voices on temporary objects named "TempAudio", volume as given.
  static constexpr EstiloVoz kEstiloVoz{"TempAudio"};
  // The ground ray starts this far above the hero's position...
  static constexpr float kAlturaRayoSuelo = 0.1f;
  // ...and is this long plus groundCheckDistance when the hero has no collider.
  static constexpr float kMediaAlturaSinCollider = 0.5f;

  SAVIA_FIELD(Handle<UiJoystick>, joystickDisparo);
  SAVIA_FIELD(Handle<UiJoystick>, joystickSecundario);
  SAVIA_FIELD(LayerMask, layerSuelo);
  SAVIA_FIELD(float, groundCheckDistance) = 0.2f;
  SAVIA_FIELD(float, forcedAirDuration) = 0.3f;
  SAVIA_FIELD(Handle<Transform>, puntoDisparo);
  SAVIA_FIELD(Template, briselOriginal);
  SAVIA_FIELD(LayerMask, layerObstaculo);
  SAVIA_FIELD(float, distanciaDisparo) = 100;
  SAVIA_STATE(float, tiempoUltimoDisparo) = 0;
  SAVIA_FIELD(float, tiempoEntreDisparos) = 1.5f;
  SAVIA_FIELD(int, municionMaxima) = 5;
  SAVIA_STATE(int, municionActual) = 0;
  SAVIA_FIELD(float, duracionRecarga) = 1.2f;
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
  SAVIA_FIELD(bool, permitirPlaneo) = true;
  SAVIA_FIELD(float, velocidadCaidaPlaneo) = -3;
  SAVIA_FIELD(Handle<GameObject>, objetoPlaneo);

  static void reflect(Reflect<VornakInputController>& r) {
    r.message<&VornakInputController::BotonSaltar>("BotonSaltar")
        .message<&VornakInputController::BotonRecargar>("BotonRecargar")
        .message<&VornakInputController::ActualizarUI>("ActualizarUI")
        .message<&VornakInputController::IniciarRecarga>("IniciarRecarga");
  }

  // On-screen jump button and the Space key: jumps under player control when
  // not reloading, on the ground and out of the forced air time.
  void BotonSaltar();
  // On-screen reload button: IniciarRecarga().
  void BotonRecargar();
  // Starts a reload unless one runs or the magazine is full.
  void IniciarRecarga();
  // Spawns one projectile along `direccionDisparo` from the muzzle; spends no
  // ammunition. `seMueve` is unused (the touch hero has no moving-shot trigger).
  void Disparar(const glm::vec3& direccionDisparo, bool seMueve);
  // Redraws the ammunition display.
  void ActualizarUI();
  void SetControlJugador(bool esJugador) override;
  bool EsControladoPorJugador() const override { return controlPorJugador; }
  // Never touches PlayerMovement: whoever switches the hero does.
  bool ConmutaMovimiento() const override { return false; }
  bool EstaRecargando() const { return estaRecargando; }

  // Read-only views of the body state, for other components and tools.
  bool EstaPlaneando() const { return estaPlaneando; }
  bool TiempoAereoForzado() const { return _forcedAirTime; }
  int IntentosCuracionRestantes() const { return intentosCuracionRestantes; }
  // Whether the ground ray hits and no forced air time runs.
  bool EnSuelo() const;

  void awake() override;
  void start() override;
  void update() override;

 private:
  bool RayoSuelo() const;
  void Disparo();
  void Saltar();
  void PasoPlaneo(bool enSuelo);
  void IniciarPlaneo();
  void TerminarPlaneo();
  void ReaccionAlDaño();
  Routine Recargar();
  Routine RutinaTiempoAereo();

  SAVIA_TRANSIENT(bool, _forcedAirTime) = false;  // owned by rutinaAire_
  SAVIA_STATE(int, intentosCuracionRestantes) = 0;
  Handle<SaludEntidad> saludEntidad;
  Handle<SimpleGravity> simpleGravity;
  SAVIA_TRANSIENT(bool, estaRecargando) = false;  // owned by rutinaRecarga_
  SAVIA_STATE(bool, controlPorJugador) = true;
  SAVIA_STATE(bool, estaPlaneando) = false;
  Handle<Camera> camaraPrincipal;

  // Hiding the hero (a fall) ends its routines; the slots clear the flags
  // then, so the weapon and the jump are never left locked.
  RoutineSlot rutinaRecarga_{this, {&estaRecargando}};
  RoutineSlot rutinaAire_{this, {&_forcedAirTime}};
};

}  // namespace savia
