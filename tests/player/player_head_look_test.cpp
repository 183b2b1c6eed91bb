/*
 * Runs a PlayerHeadLook on a head object through simulated frames and checks which target it
 * reports and the angles the head settles at. The fixture gives the hero colliders on the same
 * layer that is searched, and builds enemies as a root with the collider on a child, so leaving
 * itself out and reporting a root are both put to the test. A test has to call montar() before it
 * reads cabeza or mirada, which are null until then.
 */
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "player/angulo_centrado.h"
#include "player/player_head_look.h"

namespace savia::test {
namespace {

constexpr int kCapaObjetivo = 9;
const glm::vec3 kCabeza(0, 1.6f, 0);

// A hero facing +Z with a collider of its own (on the target layer, as heroes
// are to zombies) and a head; the targets are boxes with a child collider.
class PlayerHeadLookTest : public CameraTest {
 public:
  GameObject* heroe = nullptr;
  GameObject* cabeza = nullptr;
  PlayerHeadLook* mirada = nullptr;

  // The settings, targetLayer included, are in place before enter() puts the hero in the world, so
  // the first frame already runs with them.
  void montar() {
    heroe = &world().createDetached("Heroe");
    heroe->setLayer(kCapaObjetivo);
    heroe->addComponent<BoxCollider>().size = {1, 2, 1};
    GameObject& golpes = world().createObject("CajaDeGolpes", &heroe->transform());
    golpes.setLayer(kCapaObjetivo);
    golpes.addComponent<BoxCollider>().size = {1, 1, 1};
    cabeza = &world().createObject("Cabeza", &heroe->transform());
    cabeza->transform().setLocalPosition(kCabeza);
    mirada = &cabeza->addComponent<PlayerHeadLook>();
    mirada->targetLayer = LayerMask::of(kCapaObjetivo);
    world().enter(*heroe);
  }
  // An enemy root whose collider sits on a child, as on a zombie.
  GameObject& enemigo(const char* nombre, const glm::vec3& pos) {
    GameObject& raiz = world().createDetached(nombre);
    raiz.transform().setPosition(pos);
    GameObject& cuerpo = world().createObject("Cuerpo", &raiz.transform());
    cuerpo.setLayer(kCapaObjetivo);
    cuerpo.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    world().enter(raiz);
    return raiz;
  }
  // Centring the angles lets a turn to the left compare as -60 instead of 300.
  glm::vec2 pitchYaw() const {
    const glm::vec3 e = cabeza->transform().localEulerAngles();
    return {anguloCentrado(e.x), anguloCentrado(e.y)};
  }
};

TEST_F(PlayerHeadLookTest, TheHeadTurnsToTheNearestRootWithinItsLimits) {
  // The head is at height 1.6. The first target gives a yaw of atan2(5, 5) = 45, within the
  // limits. The second lies at about -176 degrees and is held at -60. The third rises 12.4 over a
  // distance of 2, about 81 degrees, and is held at a pitch of -45, since looking up is negative.
  struct Caso {
    const char* nombre;
    glm::vec3 objetivo;
    float pitch, yaw;  // where the head settles
  } casos[] = {
      {"to the right", {5, 1.6f, 5}, 0, 45},
      {"straight behind, a little to the left", {-0.5f, 1.6f, -8}, 0, -60},
      {"high above in front", {0, 14, 2}, -45, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A fresh world per case keeps the previous zombie from being a nearer target. The pair stays
    // balanced with the SetUp and TearDown that gtest runs around the body.
    TearDown();
    SetUp();
    montar();
    GameObject& zombi = enemigo("Zombi", caso.objetivo);
    frames(240, kDtCamara);
    EXPECT_EQ(mirada->currentTarget.get(), &zombi.transform()) << "the root, not the struck child";
    const glm::vec2 angulos = pitchYaw();
    EXPECT_NEAR(angulos.x, caso.pitch, 0.5f);
    EXPECT_NEAR(angulos.y, caso.yaw, 0.5f);
    EXPECT_LE(std::abs(angulos.y), 60.01f);
    EXPECT_NEAR(anguloCentrado(cabeza->transform().localEulerAngles().z), 0, 1e-3f) << "no roll";
  }
}

TEST_F(PlayerHeadLookTest, TheOwnHeroIsNeverATargetAndTheHeadComesBackToRest) {
  montar();
  // A rest yaw of 10 rather than 0 tells a return to the rest pose from a plain reset to zero.
  cabeza->transform().setLocalEulerAngles({0, 10, 0});
  frames(1, kDtCamara);  // the rest pose is taken at the first frame
  frames(60, kDtCamara);
  EXPECT_FALSE(mirada->currentTarget) << "its own body and hit box are left out";
  EXPECT_NEAR(pitchYaw().y, 10, 0.1f);

  GameObject& lejos = enemigo("Lejos", {0, 1.6f, 12});
  GameObject& cerca = enemigo("Cerca", {3, 1.6f, 3});
  // This one outlives the other two, so the empty target at the end also shows that a distance of
  // 16 is out of reach, while Cerca at about 4.2 wins over Lejos at 12.
  enemigo("FueraDeAlcance", {0, 1.6f, 16});
  frames(120, kDtCamara);
  EXPECT_EQ(mirada->currentTarget.get(), &cerca.transform());
  EXPECT_NEAR(pitchYaw().y, 45, 0.5f);

  world().destroy(cerca);
  world().destroy(lejos);
  frames(240, kDtCamara);
  EXPECT_FALSE(mirada->currentTarget);
  EXPECT_NEAR(pitchYaw().y, 10, 0.5f) << "back to the rest pose";
}

}  // namespace
}  // namespace savia::test
