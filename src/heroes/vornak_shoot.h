#pragma once
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "heroes/curacion_heroe.h"
#include "heroes/planeo_heroe.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "player/control_heroe.h"
#include "player/player_movement.h"

namespace savia {

// Weapon-and-body controller of the Vornak hero, and the shooter several bots
// drive. Under player control it reads the sticks, keys and buttons; under bot
// control the bot calls its public operations and writes a few public fields.
class VornakShoot : public Component, public ControlHeroe {
  SAVIA_COMPONENT(VornakShoot)
 public:
  static constexpr std::string_view Anim_Jumping = "isSaltando";
  static constexpr std::string_view Anim_Recargar = "Recargar";
  static constexpr std::string_view Anim_ReceivingDamage = kAnimRecibirDaño;
  static constexpr std::string_view Anim_Gliding = kAnimPlaneando;
  static constexpr std::string_view Anim_Walking = "isWalking";
  static constexpr std::string_view Anim_DispararPlaneo = "DispararPlaneo";
  static constexpr std::string_view Anim_DispararMovimiento = "DispararMovimiento";
  static constexpr std::string_view Anim_DispararQuieto = "DispararQuieto";
  static constexpr float kDuracionRecarga = 1.5f;
  // Voices on temporary objects named "AudioTemp", volume as given.
  static constexpr EstiloVoz kEstiloVoz{"AudioTemp"};

  SAVIA_FIELD(Handle<UiJoystick>, joystickDisparo);
  SAVIA_FIELD(Handle<UiJoystick>, joystickSecundario);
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
  SAVIA_FIELD(std::vector<Handle<AudioSource>>, audiosRecarga);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsRecargaExtra);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsSaltoExtra);
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, audioClipsDañoExtra);
  SAVIA_FIELD(float, volumenDisparo) = 1;
  SAVIA_FIELD(float, volumenRecarga) = 1;
  SAVIA_FIELD(float, volumenExtra) = 1;
  SAVIA_FIELD(float, probabilidadSonidoDano) = 0.3f;
  SAVIA_FIELD(float, fuerzaSalto) = 7;
  SAVIA_FIELD(bool, permitirPlaneo) = true;
  SAVIA_FIELD(float, velocidadCaidaPlaneo) = -3;
  SAVIA_FIELD(Handle<GameObject>, objetoPlaneo);
  SAVIA_FIELD(float, cantidadCuracionPorRecarga) = 5;
  SAVIA_FIELD(int, intentosCuracionMaximos) = 3;
  SAVIA_FIELD(Handle<GameObject>, objetoDia);
  SAVIA_FIELD(float, cooldownSaltoIA) = 4;
  SAVIA_FIELD(float, probabilidadSaltoIA) = 0.2f;

  static void reflect(Reflect<VornakShoot>& r) {
    r.message<&VornakShoot::BotonSaltar>("BotonSaltar")
        .message<&VornakShoot::BotonRecargar>("BotonRecargar")
        .message<&VornakShoot::BotonAlternarPlaneo>("BotonAlternarPlaneo")
        .message<&VornakShoot::ActualizarUI>("ActualizarUI")
        .message<&VornakShoot::IniciarRecarga>("IniciarRecarga");
  }

  // On-screen buttons (and the Space key for the jump).
  void BotonSaltar();
  void BotonRecargar();
  void BotonAlternarPlaneo();

  // For the bots and the own firing.
  void Disparar(const glm::vec3& direccionDisparo, bool seMueve);
  void ActualizarUI();
  void SetControlJugador(bool esJugador) override;
  bool EstaRecargando() const { return estaRecargando; }
  void IniciarRecarga();
  bool EsControladoPorJugador() const override { return controlPorJugador; }
  // SetControlJugador enables the hero's PlayerMovement itself.
  bool ConmutaMovimiento() const override { return true; }

  // Read-only views of the body state, for other components and tools.
  bool EstaPlaneando() const { return estaPlaneando; }
  bool TiempoAereoForzado() const { return _forcedAirTime; }
  bool DeseaPlanear() const { return deseaPlanearBoton; }
  int IntentosCuracionRestantes() const { return intentosCuracionRestantes; }

  void start() override;
  void update() override;

 private:
  void Disparo();
  void Saltar();
  void SaltoAleatorioIA(bool enSuelo);
  void IniciarPlaneo();
  void TerminarPlaneo();
  void ReaccionAlDaño();
  void SonidosRecarga();
  Routine RutinaRecarga();
  Routine RutinaTiempoAereo();

  SAVIA_STATE(bool, deseaPlanearBoton) = false;
  SAVIA_TRANSIENT(bool, _forcedAirTime) = false;  // owned by rutinaAire_
  SAVIA_STATE(bool, estaPlaneando) = false;
  SAVIA_STATE(int, intentosCuracionRestantes) = 0;
  Handle<SaludEntidad> saludEntidad;
  Handle<SimpleGravity> simpleGravity;
  Handle<PlayerMovement> playerMovement;
  SAVIA_TRANSIENT(bool, estaRecargando) = false;  // owned by rutinaRecarga_
  SAVIA_FIELD(bool, controlPorJugador) = true;  // private, but the level sets it
  SAVIA_STATE(bool, puedeSaltar) = true;
  SAVIA_STATE(float, tiempoUltimoSaltoIA) = 0;

  // Hiding the hero (a fall) ends its routines; the slots clear the flags
  // then, so the weapon and the jump are never left locked.
  RoutineSlot rutinaRecarga_{this, {&estaRecargando}};
  RoutineSlot rutinaAire_{this, {&_forcedAirTime}};
};

}  // namespace savia
