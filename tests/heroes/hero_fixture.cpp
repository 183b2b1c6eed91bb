/*
 * Builds a complete hero for the tests of the shooter. SetUp makes the main camera and the
 * projectile template, and heroe() then has montarCuerpo create the body, sticks and canvas before
 * it adds movement, muzzle and shooter and connects them by handle. SetUp must run first, because
 * heroe() dereferences the template it stores.
 */
#include "heroes/hero_fixture.h"

#include <string>

namespace savia::test {

Asset<AnimatorController> controladorHeroe() {
  static const char* kTexto = R"({
    "parameters": [
      {"name": "isWalking", "type": "bool"}, {"name": "isSaltando", "type": "bool"},
      {"name": "isPlaneando", "type": "bool"}, {"name": "isDisparandoMovimiento", "type": "bool"},
      {"name": "isDisparandoQuieto", "type": "bool"},
      {"name": "Recargar", "type": "trigger"}, {"name": "RecibirDaño", "type": "trigger"},
      {"name": "DispararPlaneo", "type": "trigger"}, {"name": "DispararMovimiento", "type": "trigger"},
      {"name": "DispararQuieto", "type": "trigger"}, {"name": "RocketJump", "type": "trigger"}
    ],
    "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]
  })";
  std::string error;
  Asset<AnimatorController> a;
  a.value = AnimatorController::parse(kTexto, "heroe_prueba.json", error);
  a.path = "heroe_prueba.json";
  // A parse failure is reported with the parser's own message, but the empty asset is still
  // returned and the test goes on.
  EXPECT_TRUE(a) << error;
  return a;
}

void HeroTest::SetUp() {
  CombatTest::SetUp();
  GameObject& cam = world().createObject("Camara");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 1.5f, -5});
  camara_ = &cam.addComponent<Camera>();
  plantilla = &plantillaBrisel();
}

Heroe HeroTest::heroe(const glm::vec3& posicion, bool jugador) {
  Heroe h;
  montarCuerpo(h, "Vornak", posicion, controladorHeroe());
  GameObject& o = *h.objeto;
  h.dia = &world().createObject("Dia");
  h.planeo = &world().createObject("Alas", &o.transform());

  h.movimiento = &o.addComponent<PlayerMovement>();
  h.movimiento->joystick = handleOf(h.stickMovimiento);

  h.boca = &world().createObject("Boca", &o.transform());
  h.boca->transform().setLocalPosition({0, 1.5f, 0.8f});

  h.shoot = &o.addComponent<VornakShoot>();
  VornakShoot& s = *h.shoot;
  s.joystickDisparo = handleOf(h.stickDisparo);
  // The movement stick serves two components: it steers PlayerMovement and is also the shooter's
  // secondary stick.
  s.joystickSecundario = handleOf(h.stickMovimiento);
  s.puntoDisparo = Handle<Transform>(&h.boca->transform(), h.boca->lifeToken());
  s.briselOriginal.object = plantilla->handle();
  s.layerObstaculo = LayerMask::of(kCapaJugador);
  s.canvasJugador = h.canvas->handle();
  s.objetoPlaneo = h.planeo->handle();
  s.objetoDia = h.dia->handle();
  // Control is taken away only after every reference is set; for a player hero the shooter's own
  // default stands.
  if (!jugador) s.SetControlJugador(false);
  return h;
}

}  // namespace savia::test
