#include "heroes/vornak_shoot.h"

#include <cmath>

#include "combat/brisel_por_centro.h"
#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "combat/damage.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/player_movement.h"

namespace savia {

SAVIA_REGISTER(VornakShoot)

namespace {

constexpr float kUmbralStickDisparo = 0.01f;
constexpr float kUmbralCaminar = 0.05f;
constexpr float kUmbralCaidaPlaneo = -0.1f;

// The rotation that looks along `direccion` (identity for a zero vector).
glm::quat rotacionHacia(const glm::vec3& direccion) {
  const glm::vec3 d = normalizarOCero(direccion);
  if (d == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
  const glm::vec3 arriba = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, arriba);
}

template <class T>
T* elegir(World& world, const std::vector<Handle<T>>& lista) {
  if (lista.empty()) return nullptr;
  return lista[static_cast<std::size_t>(world.random().range(0, static_cast<int>(lista.size())))].get();
}

}  // namespace

void VornakShoot::start() {
  if (!animator) animator = handleOf(gameObject().getComponent<Animator>());
  simpleGravity = handleOf(gameObject().getComponent<SimpleGravity>());
  playerMovement = handleOf(gameObject().getComponent<PlayerMovement>());

  municionActual = municionMaxima;
  ActualizarUI();

  saludEntidad = handleOf(gameObject().getComponent<SaludEntidad>());
  if (SaludEntidad* salud = saludEntidad.get()) salud->OnDañoRecibido.connect(lifeToken(), [this] { ReaccionAlDaño(); });

  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
  SetControlJugador(controlPorJugador);
}

void VornakShoot::onEnable() {
  // Hiding the hero (a fall) ends its routines; a reload or forced air time
  // cut short that way must not leave the weapon or the jump locked for good.
  RoutineScheduler& rutinas = world().routines();
  if (estaRecargando && !rutinas.running(rutinaRecarga_)) estaRecargando = false;
  if (_forcedAirTime && !rutinas.running(rutinaAire_)) _forcedAirTime = false;
}

void VornakShoot::update() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (!briselOriginal || !puntoDisparo || !gravedad || !playerMovement) return;
  Input& input = world().service<Input>();
  Animator* anim = animator.get();

  const bool enSuelo = gravedad->EstaEnSuelo() && !_forcedAirTime;
  if (enSuelo) puedeSaltar = true;
  const float velocidadY = gravedad->GetVelocidadY();

  if (controlPorJugador) {
    if (anim) {
      bool stick = false;
      if (UiJoystick* mover = joystickSecundario.get())
        stick = std::abs(mover->horizontal()) > kUmbralCaminar || std::abs(mover->vertical()) > kUmbralCaminar;
      const bool teclado = std::abs(input.getAxis("Horizontal")) > kUmbralCaminar ||
                           std::abs(input.getAxis("Vertical")) > kUmbralCaminar;
      anim->setBool(Anim_Walking, enSuelo && (stick || teclado) && !estaRecargando && !estaPlaneando);
    }
    if (input.getKeyDown("Space")) BotonSaltar();
  } else {
    SaltoAleatorioIA(enSuelo);
  }

  if (anim) anim->setBool(Anim_Jumping, !enSuelo);

  const bool espacio = input.getKey("Space");
  const bool planear = controlPorJugador && permitirPlaneo && !enSuelo && velocidadY < kUmbralCaidaPlaneo &&
                       (espacio || deseaPlanearBoton) && !estaRecargando;
  if (planear) {
    if (!estaPlaneando) IniciarPlaneo();
    gravedad->SetVelocidadY(velocidadCaidaPlaneo);
  } else if (estaPlaneando) {
    if (enSuelo) {
      TerminarPlaneo();
      deseaPlanearBoton = false;  // the next glide needs the button again
    } else if (!espacio && !deseaPlanearBoton) {
      TerminarPlaneo();
    }
  }

  if (!controlPorJugador) return;

  // The reload key reloads even with a full magazine; the button does not.
  if (!estaRecargando && !estaPlaneando && (municionActual <= 0 || input.getKeyDown(teclaRecargar.name)))
    IniciarRecarga();

  if (UiJoystick* disparo = joystickDisparo.get()) {
    const bool empujado =
        std::abs(disparo->horizontal()) > kUmbralStickDisparo || std::abs(disparo->vertical()) > kUmbralStickDisparo;
    if (empujado && world().time().time >= static_cast<double>(tiempoUltimoDisparo) + tiempoEntreDisparos &&
        municionActual >= 1 && !estaRecargando)
      Disparo();
  }
}

void VornakShoot::Disparo() {
  Ray rayo{transform().position(), transform().forward()};
  if (Camera* camara = Camera::main(world())) rayo = camara->viewportPointToRay({0.5f, 0.5f, 0});

  glm::vec3 direccion = rayo.direction;
  RaycastHit golpe;
  const LayerMask mascara{~layerObstaculo.bits};
  if (world().service<PhysicsService>().raycast(rayo, golpe, distanciaDisparo, mascara, QueryTriggers::Ignore))
    direccion = normalizarOCero(golpe.point - puntoDisparo->position());

  Animator* anim = animator.get();
  Disparar(direccion, anim ? anim->getBool(Anim_Walking) : false);
  municionActual -= 1;
  ActualizarUI();
  tiempoUltimoDisparo = static_cast<float>(world().time().time);
}

void VornakShoot::Disparar(const glm::vec3& direccionDisparo, bool seMueve) {
  Transform* boca = puntoDisparo.get();
  if (briselOriginal && boca) {
    if (GameObject* brisel = world().instantiate(briselOriginal, boca->position(), rotacionHacia(direccionDisparo))) {
      brisel->setActive(true);
      if (auto* proyectil = brisel->getComponent<BriselPorCentro>()) proyectil->InicializarDireccion(direccionDisparo);
    }
  }
  if (Animator* anim = animator.get())
    anim->setTrigger(estaPlaneando ? Anim_DispararPlaneo : seMueve ? Anim_DispararMovimiento : Anim_DispararQuieto);
  if (AudioSource* audio = elegir(world(), audiosDisparo)) {
    audio->volume = volumenDisparo;
    audio->play();
  }
}

void VornakShoot::ActualizarUI() {
  if (UiText* texto = textoMunicion.get()) texto->text = std::to_string(municionActual);
  if (GameObject* imagen = imagenMunicion.get()) imagen->setActive(true);
}

void VornakShoot::SetControlJugador(bool esJugador) {
  controlPorJugador = esJugador;
  if (!esJugador)
    if (Animator* anim = animator.get()) {
      anim->setBool(Anim_Gliding, false);
      anim->setBool(Anim_Jumping, false);
      anim->setBool(Anim_Walking, false);
    }
  if (PlayerMovement* movimiento = playerMovement.get()) movimiento->setEnabled(esJugador);
  if (GameObject* canvas = canvasJugador.get()) canvas->setActive(esJugador);
  if (!esJugador && estaPlaneando) TerminarPlaneo();
}

void VornakShoot::BotonSaltar() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (controlPorJugador && !estaPlaneando && gravedad && gravedad->EstaEnSuelo() && !estaRecargando && puedeSaltar)
    Saltar();
}

void VornakShoot::BotonRecargar() {
  if (controlPorJugador && !estaRecargando && municionActual < municionMaxima && !estaPlaneando) IniciarRecarga();
}

void VornakShoot::BotonAlternarPlaneo() {
  if (permitirPlaneo) deseaPlanearBoton = !deseaPlanearBoton;
}

void VornakShoot::IniciarRecarga() { rutinaRecarga_ = startRoutine(RutinaRecarga()); }

Routine VornakShoot::RutinaRecarga() {
  estaRecargando = true;
  if (Animator* anim = animator.get()) anim->setTrigger(Anim_Recargar);
  SonidosRecarga();
  co_await seconds(kDuracionRecarga);
  municionActual = municionMaxima;
  ActualizarUI();
  CurarPorRecarga();
  estaRecargando = false;
}

void VornakShoot::SonidosRecarga() {
  if (AudioSource* audio = elegir(world(), audiosRecarga)) {
    audio->volume = volumenRecarga;
    audio->play();
  }
  ReproducirVozExtra(audioClipsRecargaExtra, volumenExtra);
}

bool VornakShoot::DiaActivo() const { return objetoDia && objetoDia->activeInHierarchy(); }

void VornakShoot::CurarPorRecarga() {
  SaludEntidad* salud = saludEntidad.get();
  if (!salud || !DiaActivo() || intentosCuracionRestantes <= 0) return;
  raiseHealth(*salud, cantidadCuracionPorRecarga);
  salud->gameObject().sendMessage(SaludEntidad::kMensajeRedibujar);
  --intentosCuracionRestantes;
}

void VornakShoot::ReaccionAlDaño() {
  if (!estaPlaneando)
    if (Animator* anim = animator.get()) anim->setTrigger(Anim_ReceivingDamage);
  if (world().random().value() <= probabilidadSonidoDano) ReproducirVozExtra(audioClipsDañoExtra, volumenExtra);
  intentosCuracionRestantes = DiaActivo() ? intentosCuracionMaximos : 0;
}

void VornakShoot::Saltar() {
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->SetVelocidadY(fuerzaSalto);
  puedeSaltar = false;
  if (Animator* anim = animator.get()) anim->setBool(Anim_Jumping, true);
  rutinaAire_ = startRoutine(RutinaTiempoAereo());
  ReproducirVozExtra(audioClipsSaltoExtra, volumenExtra);
}

Routine VornakShoot::RutinaTiempoAereo() {
  // While it runs the feet may still be inside the ground check: the hero
  // must not count as grounded, or a second jump could start at once.
  _forcedAirTime = true;
  co_await seconds(forcedAirDuration);
  _forcedAirTime = false;
}

void VornakShoot::SaltoAleatorioIA(bool enSuelo) {
  const float ahora = static_cast<float>(world().time().time);
  if (ahora <= tiempoUltimoSaltoIA + cooldownSaltoIA) return;
  // One draw per cooldown: the chance is then per attempt, not per frame, and
  // so does not depend on the frame rate.
  tiempoUltimoSaltoIA = ahora;
  if (world().random().value() < probabilidadSaltoIA && enSuelo) Saltar();
}

void VornakShoot::IniciarPlaneo() {
  estaPlaneando = true;
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->DesactivarGravedad();
  if (Animator* anim = animator.get()) anim->setBool(Anim_Gliding, true);
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(true);
}

void VornakShoot::TerminarPlaneo() {
  estaPlaneando = false;
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->ActivarGravedad();
  if (Animator* anim = animator.get()) anim->setBool(Anim_Gliding, false);
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
}

void VornakShoot::ReproducirVozExtra(const std::vector<Asset<AudioClip>>& clips, float volumen) {
  if (clips.empty()) return;
  const Asset<AudioClip>& clip = clips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())))];
  if (!clip) return;
  GameObject& temporal =
      AudioSource::playClipAtPoint(world(), clip, transform().position(), volumen, "AudioTemp", kRetrasoBorradoVoz);
  // A voice is heard the same wherever the camera is.
  if (AudioSource* fuente = temporal.getComponent<AudioSource>()) fuente->spatialBlend = 0;
}

}  // namespace savia
