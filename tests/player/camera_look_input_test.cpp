/*
 * Drives a hero's look rig through the engine's input events and reads the result back from the
 * body's yaw, the rig's pitch, the camera's place, the field of view and the crosshair colours.
 * The fixture builds a fresh hero with its head, pivots, cameras and crosshairs; its helpers turn
 * one touch phase into one frame, so a drag reaches the rig as begin, move and end in turn.
 * Expected angles follow one scale: sensitivity times 0.2 degrees per pixel of drag, which is 0.8
 * at the default of 4. Body yaw and rig pitch build up across the cases of a loop, so tests that
 * share one rig compare against the value before each case or work from the current one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/physics/physics.h"
#include "player/camera_look_input.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kCapaMuro = 13;
constexpr int kCapaObjetivo = 9;

// Offsets local to the body. The body stands unrotated at the origin, so the tests can also
// compare them with world positions. Head and normal pivot share x and y, which makes the line
// between them run along Z alone and keeps the wall distances simple.
const glm::vec3 kCabeza(0, 1.6f, 0);
const glm::vec3 kNormal(0, 1.6f, -3);
const glm::vec3 kAlto(0, 3, -3.5f);
const glm::vec3 kBajo(0, 0.8f, -2);

// Compares each axis by itself, so a point may be off by up to the tolerance on x, y and z at once
// and still pass.
testing::AssertionResult cerca(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}

// A hero body at the origin facing +Z with its head, three pivots and the
// rig's camera behind it; crosshairs on a canvas; optionally a secondary
// camera.
class CameraLookInputTest : public WorldTest {
 public:
  // Plain pointers to objects that live in the test's world. The secondary camera stays null
  // unless rig() is asked for one.
  struct Rig {
    GameObject* cuerpo = nullptr;
    GameObject* camara = nullptr;
    Camera* principal = nullptr;
    Camera* secundaria = nullptr;
    CameraLookInput* look = nullptr;
    UiImage* normal = nullptr;
    UiImage* zoom = nullptr;
  };

  // Returns after one frame has run, so the rig has already done its first-frame work: it has read
  // the pitch and freed the cursor. A test that needs a locked cursor must lock it after this
  // call.
  Rig rig(bool conSecundaria = false, float pitchInicial = 0) {
    Rig r;
    r.cuerpo = &world().createObject("Heroe");
    Transform& cuerpo = r.cuerpo->transform();
    auto hijo = [&](const char* nombre, const glm::vec3& local) -> Transform& {
      GameObject& o = world().createObject(nombre, &cuerpo);
      o.transform().setLocalPosition(local);
      return o.transform();
    };
    auto ref = [](Transform& t) { return Handle<Transform>(&t, t.gameObject().lifeToken()); };
    Transform& cabeza = hijo("Cabeza", kCabeza);
    Transform& alto = hijo("PivotAlto", kAlto);
    Transform& bajo = hijo("PivotBajo", kBajo);
    Transform& normal = hijo("PivotNormal", kNormal);

    GameObject& canvas = world().createObject("Canvas");
    canvas.addComponent<UiCanvas>();
    r.normal = &world().createObject("PunteroNormal", &canvas.transform()).addComponent<UiImage>();
    r.zoom = &world().createObject("PunteroZoom", &canvas.transform()).addComponent<UiImage>();

    if (conSecundaria) {
      GameObject& s = world().createObject("CamaraSecundaria", &cuerpo);
      s.transform().setLocalPosition({1, 2, -4});
      r.secundaria = &s.addComponent<Camera>();
    }

    // The camera is built outside the world and enters it under the body once all its fields are
    // set, so the component starts with its references, layers and initial pitch in place. Its
    // local position and angles count relative to the body from then on.
    GameObject& cam = world().createDetached("CamaraHeroe");
    cam.transform().setLocalPosition(kNormal);
    cam.transform().setLocalEulerAngles({pitchInicial, 0, 0});
    r.principal = &cam.addComponent<Camera>();
    auto& look = cam.addComponent<CameraLookInput>();
    look.playerBody = ref(cuerpo);
    look.cabezaJugador = ref(cabeza);
    look.pivotAlto = ref(alto);
    look.pivotBajo = ref(bajo);
    look.pivotNormal = ref(normal);
    look.colisionLayers = LayerMask::of(kCapaMuro);
    look.targetLayers = LayerMask::of(kCapaObjetivo);
    look.punteroNormal = handleOf(r.normal);
    look.punteroZoom = handleOf(r.zoom);
    if (r.secundaria) look.camaraSecundaria = handleOf(r.secundaria);
    world().enter(cam, &cuerpo);
    r.camara = &cam;
    r.look = &look;
    frames(1, kDt);
    return r;
  }

  void caja(const char* nombre, const glm::vec3& centro, const glm::vec3& tam, int capa) {
    GameObject& o = world().createDetached(nombre);
    o.setLayer(capa);
    o.transform().setPosition(centro);
    o.addComponent<BoxCollider>().size = tam;
    world().enter(o);
  }

  // Each event gets its own frame. Two events that must land in the same frame need a direct
  // touchEvent for the first one.
  void toque(int dedo, TouchPhase fase, glm::vec2 pos) {
    world().service<Input>().touchEvent(dedo, fase, pos);
    frames(1, kDt);
  }
  // A touch that begins at `desde` and moves by `delta` in one step.
  void arrastre(int dedo, glm::vec2 desde, glm::vec2 delta) {
    // The end comes at the same point as the move, so the whole delta is carried by the one Moved
    // frame and lifting the finger adds no turn.
    toque(dedo, TouchPhase::Began, desde);
    toque(dedo, TouchPhase::Moved, desde + delta);
    toque(dedo, TouchPhase::Ended, desde + delta);
  }
  // Maps 0 to 360 onto -180 to 180, so a turn to the left reads as a negative number: 342 becomes
  // -18.
  float yaw(const Rig& r) {
    float y = r.cuerpo->transform().eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

// Stored values are hundredths: 500 gives 5 and 50 gives 0.5. An absent key gives the defaults, 4
// and 3. A stored 0 or -50 for the normal sensitivity also falls back to 4, while a stored 0 for
// zoom is kept as 0.
TEST_F(CameraLookInputTest, SensitivitiesComeFromThePreferencesWithTheFloorOnlyOnTheNormalOne) {
  struct Caso {
    std::optional<int> normal, zoom;
    float esperadaNormal, esperadaZoom;
  } casos[] = {
      {std::nullopt, std::nullopt, 4, 3}, {0, 0, 4, 0}, {-50, 500, 4, 5}, {500, 200, 5, 2}, {50, 1000, 0.5f, 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "normal " << c.normal.value_or(-999) << " zoom " << c.zoom.value_or(-999));
    Prefs& p = world().service<PrefsService>();
    // Both keys are removed first so that an empty optional means an absent key, whatever was
    // stored before.
    p.deleteKey("SensNormal");
    p.deleteKey("SensZoom");
    if (c.normal) p.setInt("SensNormal", *c.normal);
    if (c.zoom) p.setInt("SensZoom", *c.zoom);
    GameObject& o = world().createObject("Rig");
    // No frame runs before the checks below, so the preferences have to be read while the
    // component is being added.
    auto& look = o.addComponent<CameraLookInput>();
    EXPECT_FLOAT_EQ(look.actualNormalSensitivity, c.esperadaNormal) << "loaded when the object is loaded";
    EXPECT_FLOAT_EQ(look.actualZoomSensitivity, c.esperadaZoom);
    world().destroy(o);
  }
}

TEST_F(CameraLookInputTest, ReloadingPicksUpANewStoredValue) {
  Rig r = rig();
  // Writing the preference alone changes nothing in a live rig; the value is taken over by the
  // explicit reload. At 800 the sensitivity is 8, so 10 px turn 10 * 8 * 0.2 = 16 degrees.
  world().service<PrefsService>().setInt("SensNormal", 800);
  EXPECT_FLOAT_EQ(r.look->actualNormalSensitivity, 4);
  r.look->CargarSensibilidadDesdePrefs();
  EXPECT_FLOAT_EQ(r.look->actualNormalSensitivity, 8);
  arrastre(0, {900, 300}, {10, 0});
  EXPECT_NEAR(yaw(r), 16, 1e-3f) << "10 px at sensitivity 8";
}

TEST_F(CameraLookInputTest, FirstFrameFreesTheCursorAndReadsThePitchOfTheScene) {
  // Locked beforehand, so that finding the cursor free afterwards proves that the rig released it.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  Rig r = rig(false, 350);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(world().service<UiService>().cursor().visible);
  EXPECT_NEAR(r.look->xRotation, -10, 1e-3f) << "350 degrees reads as 10 up";
  EXPECT_TRUE(r.principal->enabled());
  EXPECT_EQ(r.look->camActiva.get(), r.principal);
  // From the normal pivot the rig eases towards the one 10 degrees up.
  const glm::vec3 arriba = glm::mix(kNormal, kBajo, 10.f / 45);
  // After one frame the pivot has left the normal one but has not covered the full way. The target
  // for 10 degrees up is 10/45 of the way to the low pivot, about y 1.42 and z -2.78; a second of
  // frames is enough to settle there.
  EXPECT_LT(glm::distance(r.look->posicionPivotActual, kNormal), glm::distance(kNormal, arriba));
  EXPECT_GT(glm::distance(r.look->posicionPivotActual, kNormal), 0);
  frames(60, kDt);
  EXPECT_TRUE(cerca(r.look->posicionPivotActual, arriba));
}

TEST_F(CameraLookInputTest, ATouchTakesTheDragOnlyStrictlyRightOfHalfTheScreen) {
  struct Caso {
    int ancho;
    float x;
    bool gira;
  } casos[] = {{1280, 640, false}, {1280, 640.5f, true}, {1280, 300, false}, {1281, 640, false}, {1281, 640.5f, true}};
  Rig r = rig();
  int dedo = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "width " << c.ancho << " x " << c.x);
    world().service<Input>().setScreenSize(c.ancho, 720);
    const float antes = yaw(r);
    arrastre(dedo++, {c.x, 300}, {10, 0});
    EXPECT_NEAR(yaw(r) - antes, c.gira ? 8 : 0, 1e-3f) << "one pixel turns the body 0.8 degrees";
    EXPECT_EQ(r.look->rightFingerId, -1) << "the end of the touch frees the drag";
  }
}

TEST_F(CameraLookInputTest, OneFingerOwnsTheDragAndALeftTouchNeverTurnsEvenAcrossTheMiddle) {
  Rig r = rig();
  toque(0, TouchPhase::Began, {900, 300});
  EXPECT_EQ(r.look->rightFingerId, 0);
  toque(1, TouchPhase::Began, {1000, 300});
  // Sent without a frame of its own, so the next call delivers both fingers' moves together and
  // the rig has to pick out the owner's.
  world().service<Input>().touchEvent(1, TouchPhase::Moved, {1100, 300});
  toque(0, TouchPhase::Moved, {905, 300});
  EXPECT_NEAR(yaw(r), 4, 1e-3f) << "only the owner's 5 px count, not the second finger's 100";
  EXPECT_EQ(r.look->rightFingerId, 0);
  toque(0, TouchPhase::Ended, {905, 300});
  EXPECT_EQ(r.look->rightFingerId, -1);
  // The drag is free by now, but this finger began while it was taken. Ownership is given out when
  // a touch begins, not when it moves.
  toque(1, TouchPhase::Moved, {1150, 300});
  EXPECT_NEAR(yaw(r), 4, 1e-3f) << "a finger that began while another owned the drag never takes it";

  toque(2, TouchPhase::Began, {200, 300});
  toque(2, TouchPhase::Moved, {800, 300});
  // This move lies wholly in the right half, so where the finger is now does not count either; its
  // 100 px would otherwise turn the body 80 degrees.
  toque(2, TouchPhase::Moved, {900, 300});
  EXPECT_NEAR(yaw(r), 4, 1e-3f) << "the movement stick's finger crossing to the right";
  EXPECT_EQ(r.look->rightFingerId, -1);
}

TEST_F(CameraLookInputTest, AFingerThatLiftedWhileTheRigWasHiddenNoLongerOwnsTheDrag) {
  Rig r = rig();
  toque(0, TouchPhase::Began, {900, 300});
  ASSERT_EQ(r.look->rightFingerId, 0);
  // An inactive rig does not see the Ended event that follows, so it cannot rely on that event to
  // let go of the finger. If it still held id 0, the 60 px move below would turn the body 48
  // degrees.
  r.camara->setActive(false);  // the hero falls
  toque(0, TouchPhase::Ended, {900, 300});
  r.camara->setActive(true);
  // The same finger id comes back, on the movement stick this time.
  toque(0, TouchPhase::Began, {200, 300});
  toque(0, TouchPhase::Moved, {260, 300});
  EXPECT_NEAR(yaw(r), 0, 1e-3f);
  EXPECT_EQ(r.look->rightFingerId, -1);
  arrastre(1, {900, 300}, {10, 0});
  EXPECT_NEAR(yaw(r), 8, 1e-3f) << "a new right-half touch takes the drag again";
}

TEST_F(CameraLookInputTest, DraggingUpTiltsUpAndThePitchStaysWithin85Degrees) {
  Rig r = rig();
  arrastre(0, {900, 300}, {0, 10});
  // Pitch is negative when looking up: 10 px upwards give -10 * 0.8 = -8.
  EXPECT_NEAR(r.look->xRotation, -8, 1e-3f);
  EXPECT_NEAR(r.camara->transform().forward().y, std::sin(glm::radians(8.f)), 1e-3f) << "the view looks up";
  toque(1, TouchPhase::Began, {900, 100});
  // Each step asks for 40 degrees more, 800 in all, so the pitch must be held at the limit through
  // many frames and not just cut once.
  for (int i = 0; i < 20; ++i) toque(1, TouchPhase::Moved, {900, 100 + 50.f * (i + 1)});
  EXPECT_FLOAT_EQ(r.look->xRotation, -85);
  toque(1, TouchPhase::Ended, {900, 100});
  arrastre(2, {900, 700}, {0, -1000});
  EXPECT_FLOAT_EQ(r.look->xRotation, 85);
  const glm::vec3 e = r.camara->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 85, 1e-3f);
  EXPECT_NEAR(e.y, 0, 1e-3f) << "pitch only: the yaw is the body's";
  EXPECT_NEAR(yaw(r), 0, 1e-3f) << "vertical drags leave the body alone";
}

TEST_F(CameraLookInputTest, TheMouseTurnsWhileTheLeftButtonIsHeldOnTheRightHalf) {
  Rig r = rig();
  Input& in = world().service<Input>();
  in.mouseMoveEvent({700, 300});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 0, 1e-3f) << "no button, no turn";
  in.mouseButtonEvent(0, true);
  // Press and move fall in the same frame, and the move still counts: 10 px right and 5 px up give
  // a yaw of 8 and a pitch of -4.
  in.mouseMoveEvent({710, 305});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 8, 1e-3f);
  EXPECT_NEAR(r.look->xRotation, -4, 1e-3f);
  // The button is still held. Neither the 410 px jump into the left half nor the move inside it
  // may turn the body, so the yaw stays at 8.
  in.mouseMoveEvent({300, 305});
  frames(1, kDt);
  in.mouseMoveEvent({320, 305});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 8, 1e-3f) << "left half";
}

// Desktop: with the cursor locked the mouse looks without a button, at a
// quarter of the drag's turn per pixel.
TEST_F(CameraLookInputTest, ALockedCursorLooksWithoutAButtonAtTheMouseScale) {
  Rig r = rig();
  Input& in = world().service<Input>();
  // This has to come after rig(), whose first frame sets the cursor free again.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  in.mouseMotionEvent({10, 5});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 2, 1e-3f) << "0.2 degrees a pixel at the default sensitivity";
  EXPECT_NEAR(r.look->xRotation, -1, 1e-3f);
  // Yaw adds up: 2 degrees from the first move, less 100 * 0.2 = 20, gives -18.
  in.mouseMotionEvent({-100, 0});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), -18, 1e-3f) << "a 100-pixel move turns 20 degrees, not 80";
}

// Every hero carries a rig; only the one the player looks through turns its
// hero (the character switching turns the others' cameras off).
TEST_F(CameraLookInputTest, ARigWhoseCamerasAreOffLeavesItsHeroAlone) {
  Rig r = rig();
  // There is no secondary camera in this rig, so turning off the main one leaves it without any
  // enabled view.
  r.principal->setEnabled(false);
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  world().service<Input>().mouseMotionEvent({50, 20});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 0, 1e-3f);
  EXPECT_NEAR(r.look->xRotation, 0, 1e-3f);
  arrastre(0, {900, 300}, {20, 0});
  EXPECT_NEAR(yaw(r), 0, 1e-3f) << "nor does a touch drag";
  // The cursor is still locked here, yet the touch drag turns at its own scale, 20 * 0.8 = 16. The
  // earlier input was dropped, not stored up for later.
  r.principal->setEnabled(true);
  arrastre(1, {900, 300}, {20, 0});
  EXPECT_NEAR(yaw(r), 16, 1e-3f);
}

// A press on an on-screen control is a click on it, not a look; a click on
// the scene takes the mouse, a drag does not.
TEST_F(CameraLookInputTest, AClickOnTheSceneTakesTheMouseAndAPressOnAControlNeverLooks) {
  Rig r = rig();
  GameObject& lienzo = world().createObject("Botones");
  lienzo.addComponent<UiCanvas>();
  GameObject& boton = world().createObject("Boton", &lienzo.transform());
  auto& rect = boton.addComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.anchoredPosition = {1000, 300};
  rect.sizeDelta = {100, 100};
  boton.addComponent<UiImage>();
  boton.addComponent<UiButton>();
  UiService& ui = world().service<UiService>();
  Input& in = world().service<Input>();

  // Both pointer positions on the button lie in the right half of the default tests' screen area
  // used for looking, so it is the press on the control that must keep the rig still, not the side
  // of the screen.
  in.mouseMoveEvent({1000, 300});
  frames(1, kDt);
  in.mouseButtonEvent(0, true);
  frames(1, kDt);
  in.mouseMoveEvent({1030, 300});
  frames(1, kDt);
  EXPECT_NEAR(yaw(r), 0, 1e-3f) << "a drag that began on a button does not look";
  in.mouseButtonEvent(0, false);
  frames(1, kDt);
  EXPECT_EQ(ui.cursor().lockState, CursorLockMode::None) << "nor does it take the mouse";

  // The pointer travels with the button up and gets a frame of its own. Moved in the same frame as
  // the press, the distance could count as part of the drag.
  in.mouseMoveEvent({800, 300});
  frames(1, kDt);
  in.mouseButtonEvent(0, true);
  frames(1, kDt);
  in.mouseMoveEvent({860, 300});
  frames(1, kDt);
  in.mouseButtonEvent(0, false);
  frames(1, kDt);
  // The 60 px come to 48 degrees at 0.8 each; the check leaves some room below that.
  EXPECT_GT(yaw(r), 40) << "a drag on the scene looks as a touch drag would";
  EXPECT_EQ(ui.cursor().lockState, CursorLockMode::None) << "a drag is not a click";

  // Press and release with no move between them: that is what tells a click from the drag just
  // before.
  in.mouseButtonEvent(0, true);
  frames(1, kDt);
  in.mouseButtonEvent(0, false);
  frames(1, kDt);
  EXPECT_EQ(ui.cursor().lockState, CursorLockMode::Locked) << "a click on the scene takes the mouse";
  EXPECT_FALSE(ui.cursor().visible);
}

// Zoom replaces the normal sensitivity of 4 with 3, and the secondary camera multiplies by 1.5.
// With both, 10 px give 10 * 3 * 0.2 * 1.5 = 9 degrees.
TEST_F(CameraLookInputTest, ZoomAndTheSecondaryCameraScaleTheSensitivity) {
  struct Caso {
    bool zoom, secundaria;
    float grados;  // for 10 px
  } casos[] = {{false, false, 8}, {true, false, 6}, {false, true, 12}, {true, true, 9}};
  Rig r = rig(true);
  int dedo = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " secondary " << c.secundaria);
    // The switches are toggles and the rig keeps its state from the case before, so each is
    // flipped only when it differs from what the case wants. The camera test compares opposites:
    // equal flags mean the wrong camera is in use.
    if (r.look->isZooming != c.zoom) r.look->ToggleZoom();
    if (r.look->usandoCamaraPrincipal == c.secundaria) r.look->ToggleCamera();
    const float antes = yaw(r);
    arrastre(dedo++, {900, 300}, {10, 0});
    EXPECT_NEAR(yaw(r) - antes, c.grados, 1e-3f);
  }
  EXPECT_NEAR(r.secundaria->transform().localEulerAngles().x, 0, 1e-3f);
  // Zoom and the secondary camera are both still on from the last case, so this drag tilts by 9
  // degrees rather than 8; comparing with the rig's own pitch avoids depending on that.
  arrastre(dedo++, {900, 300}, {0, -10});
  EXPECT_NEAR(r.secundaria->transform().localEulerAngles().x, r.look->xRotation, 1e-3f) << "both cameras tilt";
}

// Looking up leads to the low pivot and looking down to the high one, in proportion up to 45
// degrees and held there beyond. Close to level there is a dead zone: 0.4 degrees stays exactly on
// the normal pivot, while 0.6 already blends by 0.6/45, counted from zero and not from the edge of
// the zone.
TEST_F(CameraLookInputTest, PivotFollowsThePitchBetweenTheThreePivots) {
  struct Caso {
    float pitch;
    glm::vec3 pivote;
  } casos[] = {
      {-45, kBajo},   {0, kNormal},  {45, kAlto},    {-60, kBajo},
      {85, kAlto},    {-0.4f, kNormal}, {0.4f, kNormal},
      {-22.5f, (kNormal + kBajo) * 0.5f}, {22.5f, (kNormal + kAlto) * 0.5f},
      {0.6f, glm::mix(kNormal, kAlto, 0.6f / 45)},
  };
  Rig r = rig();
  int dedo = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
    // Drag from the current pitch to the wanted one (0.8 degrees per pixel).
    const float dy = (r.look->xRotation - c.pitch) / 0.8f;
    if (dy != 0) arrastre(dedo++, {900, 300}, {0, dy});
    EXPECT_NEAR(r.look->xRotation, c.pitch, 1e-3f);
    // The pivot is eased, so it needs this second of frames to settle within the tolerance.
    frames(60, kDt);
    EXPECT_TRUE(cerca(r.look->posicionPivotActual, c.pivote));
    EXPECT_TRUE(cerca(r.camara->transform().position(), c.pivote)) << "no wall: the camera sits on the pivot";
  }
}

// The camera stops 0.2 in front of the wall's face, so a wall at 2 leaves it at 1.8. A wall at
// 0.25 would give 0.05, and there the minimum of 0.1 wins.
TEST_F(CameraLookInputTest, AWallPullsTheCameraInButNeverCloserThanATenth) {
  struct Caso {
    float muro;   // distance from the head to the wall's face
    float queda;  // distance from the head to the camera
  } casos[] = {{0.25f, 0.1f}, {0.05f, 0.1f}, {2, 1.8f}};
  Rig r = rig();
  r.look->suavizado = 1000;  // follow at once
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "wall at " << c.muro);
    GameObject& muro = world().createDetached("Muro");
    muro.setLayer(kCapaMuro);
    // The box is 0.1 thick, so its centre goes half of that behind the wanted face: for a wall at
    // 2, the centre is at z -2.05 and the face at -2.
    muro.transform().setPosition({0, 1.6f, -c.muro - 0.05f});
    muro.addComponent<BoxCollider>().size = {4, 4, 0.1f};
    world().enter(muro);
    frames(2, kDt);
    EXPECT_TRUE(cerca(r.camara->transform().position(), kCabeza + glm::vec3(0, 0, -c.queda)));
    world().destroy(muro);
    frames(2, kDt);
    EXPECT_TRUE(cerca(r.camara->transform().position(), kNormal)) << "back out once the wall is gone";
  }
}

TEST_F(CameraLookInputTest, ZoomEasesTheFieldOfViewAndSwapsTheCrosshairs) {
  Rig r = rig();
  EXPECT_TRUE(r.normal->gameObject().activeSelf());
  EXPECT_FALSE(r.zoom->gameObject().activeSelf());
  r.look->ToggleZoom();
  frames(1, kDt);
  EXPECT_LT(r.principal->fieldOfView, 60);
  EXPECT_GT(r.principal->fieldOfView, 30) << "eased, not snapped";
  EXPECT_FALSE(r.normal->gameObject().activeSelf());
  EXPECT_TRUE(r.zoom->gameObject().activeSelf());
  frames(60, kDt);
  EXPECT_NEAR(r.principal->fieldOfView, 30, 0.01f);
  r.look->ToggleZoom();
  frames(60, kDt);
  EXPECT_NEAR(r.principal->fieldOfView, 60, 0.01f);
  EXPECT_TRUE(r.normal->gameObject().activeSelf());
}

TEST_F(CameraLookInputTest, OnlyTheCrosshairInUseTurnsRedOverATarget) {
  Rig r = rig();
  frames(1, kDt);
  EXPECT_EQ(r.normal->color, Color::white());
  caja("Zombi", {0, 1.6f, 10}, {2, 2, 2}, kCapaObjetivo);
  // On the wall layer, which is not among the rig's target layers, so aiming at it must count as a
  // miss.
  caja("Roca", {5, 1.6f, 10}, {2, 2, 2}, kCapaMuro);
  frames(1, kDt);
  EXPECT_EQ(r.normal->color, Color::red());
  r.look->ToggleZoom();
  frames(1, kDt);
  EXPECT_EQ(r.zoom->color, Color::red());
  EXPECT_EQ(r.normal->color, Color::red()) << "keeps its last colour until a miss";
  // Seen from the body's axis, 27 degrees reaches x = 9 * tan 27, about 4.6, at the boxes' near
  // faces: within the rock's 4 to 6 and clear of the target's -1 to 1.
  r.cuerpo->transform().setEulerAngles({0, 27, 0});  // the view centre now on the rock
  frames(1, kDt);
  EXPECT_EQ(r.zoom->color, Color::white());
  // A miss whitens both crosshairs, including the one not in use, which is how the red left over
  // from before the zoom goes away.
  EXPECT_EQ(r.normal->color, Color::white());
}

TEST_F(CameraLookInputTest, TheSecondaryCameraUsesTheNormalCrosshairAndNoWallTest) {
  Rig r = rig(true);
  // Differs from the main camera's 60, so the checks below can tell which camera's normal field of
  // view is restored.
  r.look->fovNormalSecundaria = 70;
  EXPECT_FALSE(r.secundaria->enabled()) << "applied before the first frame";
  caja("Zombi", {0, 1.6f, 10}, {2, 2, 2}, kCapaObjetivo);
  GameObject& muro = world().createDetached("Muro");
  muro.setLayer(kCapaMuro);
  // Between the head and the normal pivot, where it would pull the main camera in.
  muro.transform().setPosition({0, 1.6f, -1});
  muro.addComponent<BoxCollider>().size = {4, 4, 0.1f};
  world().enter(muro);

  // The checks right after this run without a frame, so the switch itself must enable one camera,
  // disable the other and update the active one.
  r.look->BotonCambiarCamara();
  EXPECT_FALSE(r.principal->enabled());
  EXPECT_TRUE(r.secundaria->enabled());
  EXPECT_EQ(r.look->camActiva.get(), r.secundaria);
  r.look->ToggleZoom();
  frames(1, kDt);
  EXPECT_TRUE(r.normal->gameObject().activeSelf()) << "no zoom crosshair on the secondary camera";
  EXPECT_FALSE(r.zoom->gameObject().activeSelf());
  EXPECT_EQ(r.normal->color, Color::white()) << "no target test";
  EXPECT_TRUE(cerca(r.camara->transform().position(), kNormal));  // on the normal pivot at once: no wall, no smoothing
  frames(60, kDt);
  EXPECT_NEAR(r.secundaria->fieldOfView, 30, 0.01f) << "zoom works on the secondary camera";
  r.look->ToggleZoom();
  frames(60, kDt);
  EXPECT_NEAR(r.secundaria->fieldOfView, 70, 0.01f);
  EXPECT_NEAR(r.principal->fieldOfView, 60, 0.01f) << "left alone";

  r.look->ToggleCamera();
  EXPECT_TRUE(r.principal->enabled());
  EXPECT_FALSE(r.secundaria->enabled());
  // Back on the main camera, one frame is enough for the target test to find the box that was
  // ignored until now.
  frames(1, kDt);
  EXPECT_EQ(r.normal->color, Color::red());
}

TEST_F(CameraLookInputTest, WithoutASecondaryCameraTheSwitchKeepsTheOnlyView) {
  Rig r = rig(false);
  r.look->ToggleCamera();
  EXPECT_TRUE(r.look->usandoCamaraPrincipal);
  EXPECT_TRUE(r.principal->enabled()) << "switching to nothing would leave no view to aim through";
  EXPECT_EQ(r.look->camActiva.get(), r.principal);
}

// Covers two incomplete rigs: one with a camera but no body, which must ignore a drag that would
// otherwise tilt it to -8, and one with neither, which must report the absent camera as soon as
// the component is added.
TEST_F(CameraLookInputTest, WithoutABodyNothingMovesAndItSaysSo) {
  GameObject& cam = world().createDetached("Suelta");
  cam.addComponent<Camera>();
  auto& look = cam.addComponent<CameraLookInput>();
  world().enter(cam);
  frames(1, kDt);
  EXPECT_TRUE(world().log().hasCaptured("falta playerBody"));
  arrastre(0, {900, 300}, {0, 10});
  EXPECT_EQ(look.xRotation, 0);
  GameObject& sinCamara = world().createObject("SinCamara");
  sinCamara.addComponent<CameraLookInput>();
  EXPECT_TRUE(world().log().hasCaptured("no tiene cámara"));
  // Nothing is checked afterwards; these frames are here to show that both incomplete rigs can be
  // updated without failing.
  frames(2, kDt);
}

}  // namespace
}  // namespace savia::test
