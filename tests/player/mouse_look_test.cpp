/*
 * Exercises the MouseLook camera: zoom and crosshair choice, turning the body and tilting the
 * view, the shake after a shot, crosshair colour over targets, and keeping in front of walls.
 * montar() builds the scene and runs one frame, so what must hold from the first frame, such as a
 * wall or a target, is set up before it. MouseLook takes running from PlayerMovement and shots
 * from the shooter's tiempoUltimoDisparo, and the tests write those fields directly. Tests driven
 * by a table rebuild the world for each case, so eased values do not carry over.
 */
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "heroes/vornak_shoot.h"
#include "player/mouse_look.h"
#include "player/player_movement.h"

namespace savia::test {
namespace {

constexpr int kCapaMuro = 13;
constexpr int kCapaObjetivo = 9;
const glm::vec3 kCabeza(0, 1.6f, 0);
const glm::vec3 kCamaraLocal(0, 1.6f, -3);
const Color kRojo{1, 0, 0, 1};
const Color kGris{0.5f, 0.5f, 0.5f, 1};
const Color kAzul{0, 0, 1, 1};

// A hero body at the origin facing +Z with its head, a PlayerMovement, a
// shooter whose shot time the tests write, crosshairs on a canvas and the
// mouse camera 3 units behind the head.
class MouseLookTest : public CameraTest {
 public:
  GameObject* cuerpo = nullptr;
  GameObject* camara = nullptr;
  Camera* cam = nullptr;
  MouseLook* look = nullptr;
  PlayerMovement* movimiento = nullptr;
  VornakShoot* tirador = nullptr;
  UiImage* normal = nullptr;
  UiImage* zoom = nullptr;

  void montar(bool conPunteroNormal = true) {
    // montar() runs again for each case and may skip creating this image, so the pointer from the
    // previous world must not survive.
    normal = nullptr;
    cuerpo = &world().createObject("Heroe");
    movimiento = &cuerpo->addComponent<PlayerMovement>();
    GameObject& cabeza = world().createObject("Cabeza", &cuerpo->transform());
    cabeza.transform().setLocalPosition(kCabeza);

    // Never entered: only its public shot time is read.
    GameObject& heroeTirador = world().createDetached("Tirador");
    tirador = &heroeTirador.addComponent<VornakShoot>();

    GameObject& canvas = world().createObject("Canvas");
    canvas.addComponent<UiCanvas>();
    if (conPunteroNormal) {
      normal = &world().createObject("PunteroNormal", &canvas.transform()).addComponent<UiImage>();
      // Grey here and blue for the zoom crosshair, so a test can tell which one turned red and
      // whether each has its own colour back.
      normal->color = kGris;
    }
    zoom = &world().createObject("PunteroZoom", &canvas.transform()).addComponent<UiImage>();
    zoom->color = kAzul;

    // Detached until every reference and mask is set, then entered as a child of the body, so its
    // local offset is measured from there.
    GameObject& c = world().createDetached("CamaraRaton");
    c.transform().setLocalPosition(kCamaraLocal);
    cam = &c.addComponent<Camera>();
    cam->fieldOfView = 55;
    look = &c.addComponent<MouseLook>();
    look->playerBody = ref(cuerpo->transform());
    look->cabezaJugador = ref(cabeza.transform());
    look->jugadorConDisparo = ref(heroeTirador.transform());
    look->colisionLayers = LayerMask::of(kCapaMuro);
    look->targetLayers = LayerMask::of(kCapaObjetivo);
    if (normal) look->punteroNormal = handleOf(normal);
    look->punteroZoom = handleOf(zoom);
    world().enter(c, &cuerpo->transform());
    camara = &c;
    frames(1, kDtCamara);
  }
  void botonDerecho(bool abajo) { world().service<Input>().mouseButtonEvent(MouseLook::kBotonZoom, abajo); }
  // Running takes both sprint and a direction being pushed; either alone leaves the zoom
  // available.
  void correr(bool sprint, bool empujando) {
    movimiento->isSprinting = sprint;
    movimiento->rawInputDirection = empujando ? glm::vec3(0, 0, 1) : glm::vec3(0);
  }
  glm::vec3 posicionCamara() const { return camara->transform().position(); }
};

TEST_F(MouseLookTest, FieldOfViewZoomsOnlyWhileTheRightButtonIsHeldAndTheHeroDoesNotRun) {
  struct Caso {
    const char* nombre;
    bool boton, sprint, empujando;
    bool zoom;
    float fov;
  } casos[] = {
      {"nothing", false, false, false, false, 55},
      {"right button", true, false, false, true, 30},
      {"right button while running", true, true, true, false, 70},
      {"running", false, true, true, false, 70},
      {"right button, sprint on but standing", true, true, false, true, 30},
      {"pushing without sprint", false, false, true, false, 55},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TearDown();
    SetUp();
    montar();
    correr(caso.sprint, caso.empujando);
    botonDerecho(caso.boton);
    // Long enough for the eased field of view to settle on 30, 55 or 70.
    frames(120, kDtCamara);
    correr(caso.sprint, caso.empujando);  // the hero's own step may have rewritten it
    EXPECT_EQ(look->isZooming, caso.zoom);
    EXPECT_NEAR(cam->fieldOfView, caso.fov, 0.05f);
    EXPECT_EQ(normal->gameObject().activeSelf(), !caso.zoom);
    EXPECT_EQ(zoom->gameObject().activeSelf(), caso.zoom);
  }
}

TEST_F(MouseLookTest, MouseTurnsTheBodyAndTiltsTheCameraWithinThePitchLimits) {
  montar();
  raton({10, 0});  // Mouse X = 1: 100 degrees per second
  float yaw = cuerpo->transform().eulerAngles().y;
  EXPECT_NEAR(yaw, 100 * kDtCamara, 1e-3f);

  for (float paso : {1000.f, -1000.f}) {
    // Thirty huge nudges each way would go far past a quarter turn, so only the limit on xRotation
    // can leave it at 90 in size.
    for (int i = 0; i < 30; ++i) raton({0, paso});
    EXPECT_FLOAT_EQ(std::abs(look->xRotation), 90);
    EXPECT_NEAR(std::abs(camara->transform().forward().y), 1, 1e-3f) << "the camera looks straight up or down";
  }
  // Zoomed, the same nudge turns half as far.
  botonDerecho(true);
  // Lets the zoom take effect before the yaw is read, so the next nudge is measured wholly at 50
  // degrees per second.
  frames(1, kDtCamara);
  yaw = cuerpo->transform().eulerAngles().y;
  raton({10, 0});
  EXPECT_NEAR(cuerpo->transform().eulerAngles().y - yaw, 50 * kDtCamara, 1e-3f);
}

TEST_F(MouseLookTest, EveryNewShotTimeShakesOnceAndAShotWhileShakingRestartsIt) {
  montar();
  // Lets the follow settle first, so that any later move away from reposo must come from a shot.
  frames(120, kDtCamara);
  const glm::vec3 reposo = posicionCamara();
  frames(1, kDtCamara);
  EXPECT_TRUE(cercaDe(posicionCamara(), reposo, 1e-5f)) << "a settled camera stays put";

  // Two shots in one frame leave one newer time: one shake.
  tirador->tiempoUltimoDisparo = 1.0f;
  tirador->tiempoUltimoDisparo = 1.05f;
  frames(1, kDtCamara);
  EXPECT_FLOAT_EQ(look->ultimoTiempoDisparoLocal, 1.05f);
  // The shake lasts 0.1 and the frame that starts it already counts, so one step is gone here and
  // four after the next three frames.
  EXPECT_NEAR(look->shakeTimer, 0.1f - kDtCamara, 1e-5f);
  EXPECT_FALSE(cercaDe(posicionCamara(), reposo, 1e-4f)) << "the shot moved the camera";

  frames(3, kDtCamara);
  EXPECT_NEAR(look->shakeTimer, 0.1f - 4 * kDtCamara, 1e-5f);
  tirador->tiempoUltimoDisparo = 1.2f;
  frames(1, kDtCamara);
  EXPECT_NEAR(look->shakeTimer, 0.1f - kDtCamara, 1e-5f) << "a shot while shaking restarts the shake";

  frames(6, kDtCamara);
  EXPECT_LE(look->shakeTimer, 0);
  // The timer can end a little below zero. It has to stay at that value, neither counting on nor
  // starting again.
  const float restante = look->shakeTimer;
  frames(1, kDtCamara);
  EXPECT_FLOAT_EQ(look->shakeTimer, restante) << "the same shot time never shakes again";
  frames(120, kDtCamara);
  EXPECT_TRUE(cercaDe(posicionCamara(), reposo, 1e-3f)) << "the follow brings the camera back";
}

TEST_F(MouseLookTest, CrosshairInUseTurnsRedOverASolidTargetAndBackToItsOwnColour) {
  struct Caso {
    const char* nombre;
    bool conNormal, zoom, objetivo, trigger;
    Color normal, zoomColor;
  } casos[] = {
      {"target", true, false, true, false, kRojo, kAzul},
      {"no target", true, false, false, false, kGris, kAzul},
      {"trigger volume only", true, false, true, true, kGris, kAzul},
      {"zoomed on target", true, true, true, false, kGris, kRojo},
      {"zoomed, no normal crosshair", false, true, true, false, {}, kRojo},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TearDown();
    SetUp();
    // A box 2 deep centred at z = 10 has its near face at z = 9, straight ahead of the camera at
    // its own height of 1.6.
    if (caso.objetivo) caja("Objetivo", {0, 1.6f, 10}, {2, 2, 2}, kCapaObjetivo, caso.trigger);
    botonDerecho(caso.zoom);  // held from the first frame: the other crosshair is never coloured
    montar(caso.conNormal);
    frames(3, kDtCamara);
    // Without a normal crosshair there is no image to read, and the empty colour in that row is
    // not compared.
    if (caso.conNormal) {
      EXPECT_EQ(normal->color, caso.normal);
    }
    EXPECT_EQ(zoom->color, caso.zoomColor);
    EXPECT_EQ(zoom->gameObject().activeSelf(), caso.zoom);
  }
}

TEST_F(MouseLookTest, CameraFollowsItsPlaceUnderTheBodyAndKeepsInFrontOfWalls) {
  struct Caso {
    const char* nombre;
    float muroZ;  // 0: no wall
    // Behind the head the camera keeps 0.3 less than the wall's distance, but at least 0.1. A wall
    // at 2 gives 1.7; one at 0.25 would give -0.05, so 0.1 is used.
    float camaraZ;
  } casos[] = {
      {"no wall", 0, -3},
      {"wall at 2", -2, -1.7f},
      {"wall at 0.25 keeps 0.1, not less", -0.25f, -0.1f},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TearDown();
    SetUp();
    // The wall's near face at |muroZ| from the head.
    if (caso.muroZ != 0) caja("Muro", {0, 1.6f, caso.muroZ - 0.05f}, {4, 4, 0.1f}, kCapaMuro);
    montar();
    // The camera eases towards its place, so the position is compared only after it has had time
    // to arrive.
    frames(180, kDtCamara);
    EXPECT_TRUE(cercaDe(posicionCamara(), {0, 1.6f, caso.camaraZ}, 2e-3f));
  }
}

}  // namespace
}  // namespace savia::test
