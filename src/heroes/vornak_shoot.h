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
  static constexpr std::string_view Anim_Gliding = "isPlaneando";
  static constexpr std::string_view Anim_Walking = "isWalking";
  static constexpr std::string_view Anim_DispararPlaneo = "DispararPlaneo";
  static constexpr std::string_view Anim_DispararMovimiento = "DispararMovimiento";
  static constexpr std::string_view Anim_DispararQuieto = "DispararQuieto";
  static constexpr float kDuracionRecarga = 1.5f;
  // Voices on temporary objects named "AudioTemp", volume as given.
  static constexpr EstiloVoz kEstiloVoz{"AudioTemp"};

  Handle<UiJoystick> joystickDisparo;
  Handle<UiJoystick> joystickSecundario;
  float forcedAirDuration = 0.3f;
  Handle<Transform> puntoDisparo;
  Template briselOriginal;
  LayerMask layerObstaculo;
  float distanciaDisparo = 100;
  float tiempoUltimoDisparo = 0;
  float tiempoEntreDisparos = 1.5f;
  int municionMaxima = 5;
  int municionActual = 0;
  KeyCode teclaRecargar{"R"};
  Handle<UiText> textoMunicion;
  Handle<GameObject> imagenMunicion;
  Handle<GameObject> canvasJugador;
  Handle<Animator> animator;
  std::vector<Handle<AudioSource>> audiosDisparo;
  std::vector<Handle<AudioSource>> audiosRecarga;
  std::vector<Asset<AudioClip>> audioClipsRecargaExtra;
  std::vector<Asset<AudioClip>> audioClipsSaltoExtra;
  std::vector<Asset<AudioClip>> audioClipsDañoExtra;
  float volumenDisparo = 1;
  float volumenRecarga = 1;
  float volumenExtra = 1;
  float probabilidadSonidoDano = 0.3f;
  float fuerzaSalto = 7;
  bool permitirPlaneo = true;
  float velocidadCaidaPlaneo = -3;
  Handle<GameObject> objetoPlaneo;
  float cantidadCuracionPorRecarga = 5;
  int intentosCuracionMaximos = 3;
  Handle<GameObject> objetoDia;
  float cooldownSaltoIA = 4;
  float probabilidadSaltoIA = 0.2f;

  static void reflect(Reflect<VornakShoot>& r) {
    r.field("joystickDisparo", &VornakShoot::joystickDisparo)
        .field("joystickSecundario", &VornakShoot::joystickSecundario)
        .field("deseaPlanearBoton", &VornakShoot::deseaPlanearBoton)
        .field("_forcedAirTime", &VornakShoot::_forcedAirTime)
        .field("forcedAirDuration", &VornakShoot::forcedAirDuration)
        .field("puntoDisparo", &VornakShoot::puntoDisparo)
        .field("briselOriginal", &VornakShoot::briselOriginal)
        .field("layerObstaculo", &VornakShoot::layerObstaculo)
        .field("distanciaDisparo", &VornakShoot::distanciaDisparo)
        .field("tiempoUltimoDisparo", &VornakShoot::tiempoUltimoDisparo)
        .field("tiempoEntreDisparos", &VornakShoot::tiempoEntreDisparos)
        .field("municionMaxima", &VornakShoot::municionMaxima)
        .field("municionActual", &VornakShoot::municionActual)
        .field("teclaRecargar", &VornakShoot::teclaRecargar)
        .field("textoMunicion", &VornakShoot::textoMunicion)
        .field("imagenMunicion", &VornakShoot::imagenMunicion)
        .field("canvasJugador", &VornakShoot::canvasJugador)
        .field("animator", &VornakShoot::animator)
        .field("audiosDisparo", &VornakShoot::audiosDisparo)
        .field("audiosRecarga", &VornakShoot::audiosRecarga)
        .field("audioClipsRecargaExtra", &VornakShoot::audioClipsRecargaExtra)
        .field("audioClipsSaltoExtra", &VornakShoot::audioClipsSaltoExtra)
        .field("audioClipsDañoExtra", &VornakShoot::audioClipsDañoExtra)
        .field("volumenDisparo", &VornakShoot::volumenDisparo)
        .field("volumenRecarga", &VornakShoot::volumenRecarga)
        .field("volumenExtra", &VornakShoot::volumenExtra)
        .field("probabilidadSonidoDano", &VornakShoot::probabilidadSonidoDano)
        .field("fuerzaSalto", &VornakShoot::fuerzaSalto)
        .field("permitirPlaneo", &VornakShoot::permitirPlaneo)
        .field("velocidadCaidaPlaneo", &VornakShoot::velocidadCaidaPlaneo)
        .field("objetoPlaneo", &VornakShoot::objetoPlaneo)
        .field("cantidadCuracionPorRecarga", &VornakShoot::cantidadCuracionPorRecarga)
        .field("intentosCuracionMaximos", &VornakShoot::intentosCuracionMaximos)
        .field("objetoDia", &VornakShoot::objetoDia)
        .field("estaPlaneando", &VornakShoot::estaPlaneando)
        .field("intentosCuracionRestantes", &VornakShoot::intentosCuracionRestantes)
        .field("estaRecargando", &VornakShoot::estaRecargando)
        .field("controlPorJugador", &VornakShoot::controlPorJugador)
        .field("puedeSaltar", &VornakShoot::puedeSaltar)
        .field("cooldownSaltoIA", &VornakShoot::cooldownSaltoIA)
        .field("probabilidadSaltoIA", &VornakShoot::probabilidadSaltoIA)
        .field("tiempoUltimoSaltoIA", &VornakShoot::tiempoUltimoSaltoIA)
        .message<&VornakShoot::BotonSaltar>("BotonSaltar")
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

  bool deseaPlanearBoton = false;
  bool _forcedAirTime = false;
  bool estaPlaneando = false;
  int intentosCuracionRestantes = 0;
  Handle<SaludEntidad> saludEntidad;
  Handle<SimpleGravity> simpleGravity;
  Handle<PlayerMovement> playerMovement;
  bool estaRecargando = false;
  bool controlPorJugador = true;
  bool puedeSaltar = true;
  float tiempoUltimoSaltoIA = 0;

  // Hiding the hero (a fall) ends its routines; the slots clear the flags
  // then, so the weapon and the jump are never left locked.
  RoutineSlot rutinaRecarga_{this, {&estaRecargando}};
  RoutineSlot rutinaAire_{this, {&_forcedAirTime}};
};

}  // namespace savia
