#pragma once
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "heroes/curacion_heroe.h"
#include "heroes/planeo_heroe.h"
#include "heroes/voz_heroe.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/color.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "player/camera_look_input.h"
#include "player/control_heroe.h"

namespace savia {

// Weapon-and-body controller of the Rushback hero. Its gun has no magazine:
// holding the fire stick charges it for a moment, then fires a continuous
// stream while the heat rises; at full heat it locks for a cooldown. Letting
// go loses the charge and lets the heat fall. Also handles the jump with
// forced air time, the glide and the hit reaction. Under bot control the
// Rushback bot drives the gun through the public fields and operations.
class ShootRushback : public Component, public ControlHeroe {
  SAVIA_COMPONENT(ShootRushback)
 public:
  static constexpr std::string_view Anim_DisparandoQuieto = "isDisparandoQuieto";
  static constexpr std::string_view Anim_DisparandoMovimiento = "isDisparandoMovimiento";
  static constexpr std::string_view Anim_Planeando = kAnimPlaneando;
  static constexpr std::string_view Anim_Saltando = "isSaltando";
  static constexpr std::string_view Anim_Caminando = "isWalking";
  static constexpr std::string_view Anim_DispararPlaneo = "DispararPlaneo";
  static constexpr float kUmbralStickDisparo = 0.0001f;
  static constexpr float kUmbralStickMovimiento = 0.01f;
  static constexpr float kUmbralCaidaPlaneo = -0.1f;
  // Heat lost per second while the trigger is released.
  static constexpr float kEnfriamientoPorSegundo = 1.5f;
  static constexpr Color kColorCalorBajo{1, 0.9215686f, 0.01568628f, 1};
  static constexpr Color kColorCalorAlto{1, 0, 0, 1};
  static constexpr Color kColorEnfriando{0, 1, 1, 1};
  // Voices on temporary objects named "AudioExtra", volume as given.
  static constexpr EstiloVoz kEstiloVoz{"AudioExtra"};

  SAVIA_FIELD(Handle<UiJoystick>, joystickDisparo);
  SAVIA_FIELD(Handle<UiJoystick>, joystickSecundario);
  SAVIA_FIELD(Handle<CameraLookInput>, cameraLookInput);
  // Written by the Rushback bot: heat at which the gun overheats (seconds of
  // continuous fire); 0 or less counts as always full.
  SAVIA_FIELD(float, maxHeatTime) = 5;
  SAVIA_FIELD(float, cooldownTime) = 3;
  SAVIA_FIELD(Handle<GameObject>, objetoCalentado);
  SAVIA_FIELD(Handle<UiText>, heatProgressText);
  // Read and written by the Rushback bot: the heat so far, and the lock.
  SAVIA_STATE(float, currentHeat) = 0;
  SAVIA_STATE(bool, isOverheated) = false;
  SAVIA_FIELD(float, chargeDurationToShoot) = 1.5f;
  SAVIA_FIELD(Handle<UiText>, chargeCountdownText);
  // Read and written by the Rushback bot: the gun is charged and may stream.
  SAVIA_STATE(bool, canShootContinuously) = false;
  SAVIA_FIELD(Handle<Transform>, puntoDisparo);
  SAVIA_FIELD(Template, briselOriginal);
  SAVIA_FIELD(LayerMask, layerObstaculo);
  SAVIA_FIELD(float, distanciaDisparo) = 100;
  // Read and written by the Rushback bot: earliest game time of the next shot.
  SAVIA_STATE(float, tiempoUltimoDisparo) = 0;
  SAVIA_FIELD(float, tiempoEntreDisparos) = 0.1f;
  SAVIA_FIELD(Handle<UiText>, textoMunicion);
  SAVIA_FIELD(Handle<GameObject>, canvasJugador);
  SAVIA_FIELD(std::vector<Handle<AudioSource>>, audiosDisparo);
  SAVIA_FIELD(float, volumenDisparo) = 1;
  SAVIA_FIELD(float, fadeDuration) = 0.5f;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsSaltoExtra);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsDañoExtra);
  SAVIA_FIELD(float, volumenExtra) = 1;
  SAVIA_FIELD(float, probabilidadSonidoDaño) = 0.3f;
  SAVIA_FIELD(float, fuerzaSalto) = 7;
  SAVIA_FIELD(float, forcedAirDuration) = 0.3f;
  SAVIA_FIELD(bool, permitirPlaneo) = true;
  SAVIA_FIELD(float, velocidadCaidaPlaneo) = -3;
  SAVIA_FIELD(Handle<GameObject>, objetoPlaneo);

  static void reflect(Reflect<ShootRushback>& r) {
    r.message<&ShootRushback::BotonSaltar>("BotonSaltar")
        .message<&ShootRushback::ResetChargingAndHeating>("ResetChargingAndHeating")
        .message<&ShootRushback::FadeOutShootingSound>("FadeOutShootingSound")
        .message<&ShootRushback::ActualizarUI>("ActualizarUI");
  }

  // On-screen jump button: jumps under player control, on the ground, when
  // allowed and not gliding.
  void BotonSaltar();
  // Spawns one projectile from the muzzle along the unit `direccionDisparo`;
  // `seMueve` is not used (kept for the bots' common call).
  void Disparar(const glm::vec3& direccionDisparo, bool seMueve);
  // Sets the shooting animation bools (standing or moving), or clears both
  // when not shooting, overheated or gliding.
  void SetAnimacionDisparo(bool shooting, bool isMoving);
  // Loses the charge and, unless overheated, lets the heat fall by one frame.
  void ResetChargingAndHeating();
  // Starts the loop sound's fade-out (restarts a running one).
  void FadeOutShootingSound();
  // textoMunicion shows "OVERHEAT" while overheated, else "READY".
  void ActualizarUI();
  void SetControlJugador(bool esJugador) override;
  bool EsControladoPorJugador() const override { return controlPorJugador; }
  // The switching manager switches this hero's PlayerMovement.
  bool ConmutaMovimiento() const override { return false; }

  // The heat as a fraction of maxHeatTime (1 when that is 0 or less).
  float FraccionCalor() const;
  // Read-only views of the gun and body state, for the bot, HUD and tests.
  bool EstaCargando() const { return isCharging; }
  float TiempoCarga() const { return currentChargeTime; }
  float TiempoEnfriamientoRestante() const { return cooldownTimer; }
  bool SonidoDisparoSonando() const { return isShootingSoundPlaying; }
  bool SonidoDisparoApagandose() const { return isShootingSoundFading; }
  bool EstaPlaneando() const { return estaPlaneando; }
  bool TiempoAereoForzado() const { return _forcedAirTime; }

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void PasoEnfriamiento();
  void PasoCargaYCalor(bool seMueve);
  void Sobrecalentar();
  void IniciarSonidoDisparo();
  void ApuntarYDisparar();
  void PasoPlaneo(bool deseo, bool enSuelo);
  void IniciarPlaneo();
  void TerminarPlaneo();
  void Saltar();
  void ReaccionAlDaño();
  Routine RutinaFade();
  Routine RutinaTiempoAereo();

  SAVIA_STATE(float, cooldownTimer) = 0;
  SAVIA_STATE(float, currentChargeTime) = 0;
  SAVIA_STATE(bool, isCharging) = false;
  Handle<Animator> animator;
  Handle<AudioSource> shootingAudioSource;
  SAVIA_TRANSIENT(bool, isShootingSoundFading) = false;  // owned by rutinaFade_
  SAVIA_TRANSIENT(bool, isShootingSoundPlaying) = false;  // owned by rutinaFade_
  SAVIA_TRANSIENT(bool, _forcedAirTime) = false;  // owned by rutinaAire_
  SAVIA_STATE(bool, puedeSaltar) = true;
  SAVIA_STATE(bool, estaPlaneando) = false;
  Handle<SaludEntidad> saludEntidad;
  Handle<SimpleGravity> simpleGravity;
  SAVIA_FIELD(bool, controlPorJugador) = true;  // private, but the level sets it
  bool avisoFaltantes_ = false;

  // Hiding the hero (a fall) ends its routines; the slots clear the flags
  // then, so neither the loop sound nor the jump is left marked as running.
  RoutineSlot rutinaFade_{this, {&isShootingSoundFading, &isShootingSoundPlaying}};
  RoutineSlot rutinaAire_{this, {&_forcedAirTime}};
};

}  // namespace savia
