/*
 * Checks the gravity, jump and ground detection of Player by reading the vertical velocity of its
 * body frame by frame. jugador() builds the hero with either a feet object or the short ray as its
 * ground check, and suelo() adds ground where a test needs it. The jump event is shared by all
 * players, so it is emptied after each test.
 */
#include <gtest/gtest.h>

#include "player/player.h"
#include "player/input_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.02f;  // one physics step per frame
constexpr float kG = 9.81f;

class PlayerTest : public CombatTest {
 public:
  void TearDown() override {
    // The jump test connects a lambda that refers to a local counter. Left connected, it would be
    // called by a later jump after that counter is gone.
    Player::OnJumpPerformed.clear();
    CombatTest::TearDown();
  }
  // A body with a Player whose jump is bound to the Space key. With `pies`
  // the check is a sphere at a child at the feet; without, the short ray.
  Player& jugador(const glm::vec3& posicion, bool pies) {
    GameObject& o = world().createDetached("Jugador");
    o.setLayer(kCapaJugador);
    o.transform().setPosition(posicion);
    rb = &o.addComponent<RigidBody>();
    auto& capsula = o.addComponent<CapsuleCollider>();
    capsula.center = {0, 1, 0};
    auto& p = o.addComponent<Player>();
    p.layerSuelo = LayerMask::of(kCapaSuelo);
    if (pies) {
      GameObject& f = world().createDetached("Pies");
      // Passing false keeps the local pose, so the feet sit at the body's own origin wherever the
      // hero is placed.
      f.transform().setParent(&o.transform(), false);
      p.feetPosition = Handle<Transform>(&f.transform(), f.lifeToken());
    }
    enlazarAcciones(world(), o, {{"Jugador/Jump", "Jump"}});
    world().enter(o);
    return p;
  }
  float vy() const { return rb->velocity().y; }
  RigidBody* rb = nullptr;
};

TEST_F(PlayerTest, FallsWithTheDownwardMultiplierAndRisesWithTheUpwardOne) {
  Player& p = jugador({0, 50, 0}, true);
  frames(2, kDt);
  EXPECT_FLOAT_EQ(p.defaultGravity, -kG);
  EXPECT_TRUE(rb->freezeRotation);
  ASSERT_LT(vy(), 0);

  float antes = vy();
  frames(1, kDt);
  // One step changes the velocity by 9.81 * 2.5 * 0.02, about -0.49, against about -0.196 for
  // plain gravity.
  EXPECT_NEAR(vy() - antes, -kG * 2.5f * kDt, 1e-3) << "falling: 2.5 times the world gravity";

  rb->setVelocity({0, 8, 0});
  antes = vy();
  frames(1, kDt);
  EXPECT_NEAR(vy() - antes, -kG * kDt, 1e-3) << "rising with multiplier 1: plain world gravity";

  p.upwardGravityMultiplier = 2;
  antes = vy();
  frames(1, kDt);
  EXPECT_NEAR(vy() - antes, -kG * 2 * kDt, 1e-3);
}

TEST_F(PlayerTest, JumpsFromTheGroundOnlyAndAnnouncesIt) {
  suelo();
  Player& p = jugador({0, 0.05f, 0}, true);
  int avisos = 0;
  Player::OnJumpPerformed.connect([&] { ++avisos; });
  // The hero starts 0.05 above the ground and needs a few frames to land before it can jump.
  frames(10, kDt);
  ASSERT_TRUE(p.IsGrounded());
  EXPECT_GE(vy(), Player::kVelocidadApoyo - 1e-3f) << "held onto the ground";

  world().service<Input>().keyEvent("Space", true);
  frames(1, kDt);
  // The jump sets 10 and the same frame already takes off one step of gravity, leaving about 9.80.
  EXPECT_NEAR(vy(), 10 - kG * kDt, 1e-3);
  EXPECT_EQ(avisos, 1);
  EXPECT_TRUE(world().log().hasCaptured(
      "Salto: Fuerza inicial aplicada: 10. Velocidad de subida controlada por Upward Multiplier: 1"));
  world().service<Input>().keyEvent("Space", false);
  // After 0.4 s the hero is about 3 units up, well clear of the ground check.
  frames(20, kDt);
  ASSERT_FALSE(p.IsGrounded());

  const float antes = vy();
  world().service<Input>().keyEvent("Space", true);
  frames(1, kDt);
  EXPECT_LT(vy(), antes) << "a request in the air does nothing";
  EXPECT_EQ(avisos, 1);
}

TEST_F(PlayerTest, WithoutFeetTheGroundIsFoundByAShortRayDown) {
  suelo();
  Player& p = jugador({0, 0.05f, 0}, false);
  // A kinematic body isn't moved by gravity, so the height under test stays exactly as set: 0.05
  // is within the ray, 0.2 is not.
  rb->isKinematic = true;  // hovers 0.05 above the ground
  frames(2, kDt);
  EXPECT_TRUE(p.IsGrounded());
  rb->movePosition({0, 0.2f, 0});
  frames(1, kDt);
  EXPECT_FALSE(p.IsGrounded()) << "beyond the 0.1 ray";
}

TEST_F(PlayerTest, WithoutRigidBodyItSaysSoAndStaysIdle) {
  GameObject& o = world().createObject("Sin cuerpo");
  auto& p = o.addComponent<Player>();
  // With every layer counted as ground and a floor present, the missing body is what keeps
  // IsGrounded() false.
  p.layerSuelo = LayerMask::everything();
  suelo();
  frames(2, kDt);
  EXPECT_TRUE(world().log().hasCaptured("El script Player necesita un componente Rigidbody"));
  EXPECT_FALSE(p.IsGrounded());
}

}  // namespace
}  // namespace savia::test
