// Zone 1's cameras as the team option sets them up. The far camera (Tab):
// whatever the pitch, and after a switch with Q, the controlled hero stands
// in the picture above the controls line, the camera is inside no hero, and
// no other hero stands between it and the controlled one. The near camera:
// inside no hero at any pitch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "bots/vornak_ia.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_service.h"
#include "platform/ui/ui.h"
#include "player/cam_col.h"
#include "player/camera_look_input.h"
#include "player/jugador_manager.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.05f;
constexpr float kAlturaHeroe = 1.8f;  // the bodies' capsule
constexpr float kAlturaCabeza = 1.6f;

class CamarasDelEquipoTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.seed = 1;
    return o;
  }
  void SetUp() override {
    WorldTest::SetUp();
    world().service<Input>().setScreenSize(1280, 720);
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Zona1"));
    frames(1, kDt);
    for (int i = 0; i < 200 && world().timeScale() == 0; ++i) frames(1, kDt);
    ASSERT_NE(world().timeScale(), 0) << "the loading cover lifts";
    gestor = world().find("GestorJugadores")->getComponent<JugadorManager>();
    ASSERT_TRUE(gestor);
    ayuda = world().find("Equipo(Clone)/HUD_Comun/Ayuda");
    ASSERT_TRUE(ayuda) << "the controls line";
    capasHeroes.bits =
        LayerMask::of(*world().layers().find("Jugador")).bits | LayerMask::of(*world().layers().find("Aliados")).bits;
  }
  void tecla(const char* nombre) {
    Input& input = world().service<Input>();
    input.keyEvent(nombre, true);
    frames(1, kDt);
    input.keyEvent(nombre, false);
    frames(1, kDt);
  }
  GameObject& actual() const { return *gestor->ObtenerJugadorActual(); }
  Camera& camaraEnUso() const {
    for (const auto& h : gestor->camarasSecundarias)
      if (Camera* c = h.get(); c && c->isActiveAndEnabled()) return *c;
    ADD_FAILURE() << "no far camera is on";
    return *gestor->camarasSecundarias.at(0).get();
  }
  CamCol& orbita() const { return *camaraEnUso().gameObject().getComponent<CamCol>(); }
  // Holds a hero where it is put: its bot and its agent stop.
  void plantar(GameObject& heroe, const glm::vec3& donde) {
    if (auto* ia = heroe.getComponent<VornakIA>()) ia->ActivarIA(false);
    if (auto* agente = heroe.getComponent<NavMeshAgent>()) agente->setEnabled(false);
    heroe.transform().setPosition(donde);
  }
  // The top of the controls line, as a fraction of the screen from its bottom.
  float bordeBarra() {
    return uiScreenRect(*ayuda).max.y / static_cast<float>(world().service<Input>().screenHeight());
  }

  // The hero's points at these heights above its feet are in the picture,
  // above the controls line.
  testing::AssertionResult enElCuadro(const GameObject& heroe, std::initializer_list<float> alturas = {0.05f, kAlturaHeroe}) {
    const Camera& camara = camaraEnUso();
    const glm::vec3 pies = heroe.transform().position();
    for (float altura : alturas) {
      const glm::vec3 v = camara.worldToViewportPoint(pies + glm::vec3(0, altura, 0));
      if (v.z <= camara.nearClipPlane || v.x < 0 || v.x > 1 || v.y < bordeBarra() || v.y > 1)
        return testing::AssertionFailure() << "the point " << altura << " up the hero is seen at (" << v.x << ", " << v.y
                                           << ", " << v.z << "); the controls line reaches " << bordeBarra();
    }
    return testing::AssertionSuccess();
  }
  testing::AssertionResult fueraDeLosHeroes() {
    const Camera& camara = camaraEnUso();
    if (!world().service<PhysicsService>().checkSphere(camara.transform().position(), camara.nearClipPlane, capasHeroes,
                                                       QueryTriggers::Ignore))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the camera is inside a hero's body";
  }
  testing::AssertionResult nadieDelante(const GameObject& heroe) {
    const glm::vec3 desde = camaraEnUso().transform().position();
    const glm::vec3 cabeza = heroe.transform().position() + glm::vec3(0, kAlturaCabeza, 0);
    RaycastHit golpe;
    if (!world().service<PhysicsService>().raycast(desde, cabeza - desde, golpe, glm::distance(desde, cabeza), capasHeroes,
                                                   QueryTriggers::Ignore) ||
        golpe.gameObject() == &heroe)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << golpe.gameObject()->name() << " stands between the camera and "
                                       << heroe.name();
  }

  JugadorManager* gestor = nullptr;
  GameObject* ayuda = nullptr;
  LayerMask capasHeroes;
};

// The pitch comes from the mouse (to the limits) or is set on the orbit.
struct Inclinacion {
  const char* nombre;
  float ratonY;  // pixels of one mouse move; 0: none
  float rotY;    // the orbit's pitch when there is no mouse move
};
constexpr Inclinacion kInclinaciones[] = {
    {"as placed", 0, -28},   {"mouse far up: the highest orbit", 1000, 0}, {"mouse far down: the lowest orbit", -1000, 0},
    {"nearly level", 0, -5}, {"half way up", 0, -30},
};

void inclinar(CamarasDelEquipoTest& t, CamCol& orbita, const Inclinacion& i) {
  if (i.ratonY != 0) {
    t.world().service<Input>().mouseMotionEvent({0, i.ratonY});
  } else {
    orbita.rotY = i.rotY;
  }
}

TEST_F(CamarasDelEquipoTest, TheNearCameraStaysOutOfTheHeroesAtEveryPitch) {
  GameObject& heroe = actual();
  plantar(heroe, heroe.transform().position());
  CameraLookInput* rig = heroe.getComponentInChildren<CameraLookInput>();
  ASSERT_TRUE(rig);
  for (float pitch : {-85.f, -45.f, -10.f, 0.f, 10.f, 45.f, 85.f}) {
    SCOPED_TRACE(pitch);
    rig->xRotation = pitch;
    frames(40, kDt);
    EXPECT_FALSE(world().service<PhysicsService>().checkSphere(rig->transform().position(), 0.2f, capasHeroes,
                                                               QueryTriggers::Ignore))
        << "the near camera is inside a hero's body";
  }
}

TEST_F(CamarasDelEquipoTest, EveryPitchShowsTheHeroAboveTheControlsLineFromOutsideIt) {
  tecla("Tab");
  GameObject& heroe = actual();
  plantar(heroe, heroe.transform().position());
  for (const Inclinacion& i : kInclinaciones) {
    SCOPED_TRACE(i.nombre);
    inclinar(*this, orbita(), i);
    frames(40, kDt);
    EXPECT_GE(orbita().rotY, orbita().minY);
    EXPECT_LE(orbita().rotY, 0) << "never below the head";
    EXPECT_TRUE(enElCuadro(heroe));
    EXPECT_TRUE(fueraDeLosHeroes());
  }
}

TEST_F(CamarasDelEquipoTest, AfterASwitchTheNewHeroIsFramedAndNoAllyHidesIt) {
  tecla("Tab");
  GameObject& primero = actual();
  tecla("Q");
  GameObject& heroe = actual();
  ASSERT_NE(&heroe, &primero);
  ASSERT_EQ(&camaraEnUso().gameObject(), &orbita().gameObject());
  EXPECT_EQ(orbita().objetivo->parent(), &heroe.transform()) << "the camera in use follows the new hero's head";
  plantar(heroe, heroe.transform().position());
  frames(40, kDt);
  EXPECT_TRUE(enElCuadro(heroe));
  EXPECT_TRUE(fueraDeLosHeroes());

  // The hero the player left walks in behind the new one, on the camera's
  // line: the camera comes in front of it, near enough that the hero's legs
  // leave the picture, but never its head and chest.
  struct Caso {
    const char* nombre;
    float rotY;
    float detras;  // how far behind the new hero the ally stands
  } casos[] = {{"level, ally 3 behind", 0, 3}, {"nearly level, ally 2 behind", -5, 2}, {"level, ally 6 behind", 0, 6}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    orbita().rotY = c.rotY;
    const glm::vec3 orbitaHorizontal = quatFromEuler({0, orbita().rotX, 0}) * glm::vec3(0, 0, 1);
    plantar(primero, heroe.transform().position() + orbitaHorizontal * c.detras);
    frames(40, kDt);
    EXPECT_TRUE(nadieDelante(heroe));
    EXPECT_TRUE(enElCuadro(heroe, {1.f, kAlturaHeroe}));
    EXPECT_TRUE(fueraDeLosHeroes());
  }
}

}  // namespace
}  // namespace savia::test
