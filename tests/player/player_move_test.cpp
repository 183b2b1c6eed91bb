/*
 * Sends key presses and action values through the input service to a PlayerMove and checks the
 * velocity its rigid body ends up with. The fixture wires the actions to OnMove, OnSprint and
 * Jump, enters the hero and runs one frame, so the tests start from a body at rest. Keys stay down
 * until released, so state carries on from one step of a test to the next.
 */
#include <gtest/gtest.h>

#include "player/player_move.h"
#include "player/input_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

// A floating body (no gravity, no ground: no friction in the readings) with
// Move, a sprint on the E key and the jump bound through its PlayerInput.
class PlayerMoveTest : public CombatTest {
 public:
  void SetUp() override {
    CombatTest::SetUp();
    GameObject& o = world().createDetached("Heroe");
    o.transform().setPosition({0, 10, 0});
    rb = &o.addComponent<RigidBody>();
    rb->useGravity = false;
    o.addComponent<SphereCollider>();
    mover = &o.addComponent<PlayerMove>();
    // The third column of behaviour is by name: an action reaches the component through the method
    // named beside it, so renaming one of those methods breaks the binding.
    enlazarAcciones(world(), o, {{"Jugador/Move", "OnMove"}, {"Jugador/Interact", "OnSprint"}, {"Jugador/Jump", "Jump"}});
    world().enter(o);
    objeto = &o;
    frames(1, kDt);
  }
  glm::vec3 v() const { return rb->velocity(); }
  GameObject* objeto = nullptr;
  RigidBody* rb = nullptr;
  PlayerMove* mover = nullptr;
};

TEST_F(PlayerMoveTest, WalksAlongTheObjectsOwnFacingScaledByTheStick) {
  EXPECT_EQ(mover->currentSpeed, 5);
  world().service<Input>().keyEvent("W", true);
  frames(2, kDt);
  EXPECT_NEAR(v().z, 5, 1e-4);
  objeto->transform().setEulerAngles({0, 90, 0});
  frames(2, kDt);
  EXPECT_NEAR(v().x, 5, 1e-4) << "turned to +X";
  EXPECT_NEAR(v().z, 0, 1e-4);
  world().service<Input>().keyEvent("W", false);
  frames(2, kDt);
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_NEAR(glm::length(v()), 0, 1e-4);

  // A value sent straight to the action can be partial, unlike the key used above: 0.5 of the
  // speed 5 gives 2.5.
  accion(world(), "Jugador/Move", {0.5f, 0}, "performed");
  frames(2, kDt);
  EXPECT_NEAR(v().z, -2.5f, 1e-4) << "half a stick is half the speed (right is -Z when facing +X)";
}

TEST_F(PlayerMoveTest, SprintIsHeldAndOnlyCountsWhileMoving) {
  world().service<Input>().keyEvent("E", true);
  frames(2, kDt);
  EXPECT_TRUE(mover->isSprinting);
  EXPECT_EQ(mover->currentSpeed, 5) << "standing still: normal speed";
  // With sprint already held, starting to move is enough to reach 10; letting go of E drops to 5
  // while D is still down.
  world().service<Input>().keyEvent("D", true);
  frames(2, kDt);
  EXPECT_NEAR(v().x, 10, 1e-4);
  world().service<Input>().keyEvent("E", false);
  frames(2, kDt);
  EXPECT_FALSE(mover->isSprinting);
  EXPECT_NEAR(v().x, 5, 1e-4);
}

TEST_F(PlayerMoveTest, EveryJumpPressPushesUpAlsoInTheAir) {
  mover->upForce = 4;
  // The presses add up to 4, 8 and 12. Without gravity nothing is lost between them, and the
  // release in each round makes the next one a new press.
  for (int i = 1; i <= 3; ++i) {
    world().service<Input>().keyEvent("Space", true);
    frames(1, kDt);
    world().service<Input>().keyEvent("Space", false);
    frames(1, kDt);
    EXPECT_NEAR(v().y, 4.f * i, 1e-4) << "press " << i;
  }
}

TEST_F(PlayerMoveTest, WithoutRigidBodyItSaysSo) {
  world().createObject("Sin cuerpo").addComponent<PlayerMove>();
  frames(1, kDt);
  EXPECT_TRUE(world().log().hasCaptured("PlayerMove necesita un componente Rigidbody en el mismo objeto"));
}

}  // namespace
}  // namespace savia::test
