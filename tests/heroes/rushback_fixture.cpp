/*
 * Builds a complete hero in the test world and returns plain pointers to its parts. montarCuerpo
 * first fills in the shared parts, such as the object, body, canvas, sticks and animator. The
 * texts, button, sound, muzzle and child objects follow, and last the gun and the rocket jump are
 * added and pointed at them. No frame is run here, so a test can still change or empty a field
 * before the components first update.
 */
#include "heroes/rushback_fixture.h"

#include <string>

namespace savia::test {
namespace {

UiText& texto(World& world, const char* nombre, Transform& padre) {
  return world.createObject(nombre, &padre).addComponent<UiText>();
}

}  // namespace

Rushback RushbackTest::rushback(const glm::vec3& posicion) {
  Rushback h;
  GameObject& ui = montarCuerpo(h, "Rushback", posicion, controladorHeroe());
  // h.objeto is null until montarCuerpo has run, so this line and all that hangs from the hero
  // must come after it.
  GameObject& o = *h.objeto;
  h.textoCalor = &texto(world(), "Calor", ui.transform());
  h.textoCarga = &texto(world(), "Carga", ui.transform());
  h.textoMunicion = &texto(world(), "Municion", ui.transform());
  h.botonCohete = &world().createObject("BotonCohete", &ui.transform()).addComponent<UiButton>();
  h.iconoCohete = &world().createObject("IconoCohete", &ui.transform()).addComponent<UiImage>();
  h.calentado = &world().createObject("Calentado", &o.transform());
  h.calentado->setActive(false);
  h.planeo = &world().createObject("Alas", &o.transform());
  h.propulsor = &world().createObject("Propulsor", &o.transform());

  GameObject& sonido = world().createObject("SonidoDisparo", &o.transform());
  h.bucle = &sonido.addComponent<AudioSource>();
  // Without this the loop could start by itself; the gun is meant to decide when it sounds.
  h.bucle->playOnAwake = false;
  h.bucle->clip = clipDePrueba("bucle", 1);

  h.boca = &world().createObject("Boca", &o.transform());
  h.boca->transform().setLocalPosition({0, 1.5f, 0.8f});

  // The camera is shared by heroes built in the same test, so a look input left by an earlier call
  // is reused instead of adding a second one.
  auto* mirada = camara().gameObject().getComponent<CameraLookInput>();
  if (!mirada) mirada = &camara().gameObject().addComponent<CameraLookInput>();

  h.shoot = &o.addComponent<ShootRushback>();
  ShootRushback& s = *h.shoot;
  s.joystickDisparo = handleOf(h.stickDisparo);
  s.joystickSecundario = handleOf(h.stickMovimiento);
  s.cameraLookInput = handleOf(mirada);
  s.puntoDisparo = Handle<Transform>(&h.boca->transform(), h.boca->lifeToken());
  s.briselOriginal.object = plantilla->handle();
  s.layerObstaculo = LayerMask::of(kCapaJugador);
  s.canvasJugador = h.canvas->handle();
  s.objetoPlaneo = h.planeo->handle();
  s.objetoCalentado = h.calentado->handle();
  s.heatProgressText = handleOf(h.textoCalor);
  s.chargeCountdownText = handleOf(h.textoCarga);
  s.textoMunicion = handleOf(h.textoMunicion);
  s.audiosDisparo = {handleOf(h.bucle)};

  // Sits on the same object as the gun, so both act on one body and one animator.
  h.cohete = &o.addComponent<RocketJumpAbility>();
  h.cohete->botonRocketJump = handleOf(h.botonCohete);
  h.cohete->iconoHabilidad = handleOf(h.iconoCohete);
  h.cohete->objetoPropulsor = h.propulsor->handle();
  h.cohete->jugadorAnimator = handleOf(h.anim);
  return h;
}

}  // namespace savia::test
