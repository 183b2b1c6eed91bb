// Contact delivery and syncing, driven through objects and frames.
#include "platform/physics/detail/scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../physics_fixture.h"

namespace savia::test {
namespace {

using Events = std::vector<std::string>;

// Puts a trigger box at the origin, reaching from -1 to 1 on each axis, with a probe that logs
// what it hears. The zone is created before anything a test adds, so it has the lower creation
// index. Both pointers refer to components that belong to the world.
class ContactTest : public PhysicsTest {
 public:
  void SetUp() override {
    // The base set-up has to come first, since box() creates its object in the world.
    PhysicsTest::SetUp();
    zone = &box("Zona", {0, 0, 0}, glm::vec3(2), 0, true);
    zoneProbe = &probe(zone->gameObject());
  }
  BoxCollider* zone = nullptr;
  PhysicsProbe* zoneProbe = nullptr;
};

// The ball has no body and is moved by hand. Contacts are compared from step to step, so an
// overlap that lasts gives no further event; only its start and its end do.
TEST_F(ContactTest, TriggerEnterAndExitReachBothSidesOnce) {
  auto& ball = sphere("Bola", {5, 0, 0});
  auto& ballProbe = probe(ball.gameObject());
  steps(2);
  EXPECT_EQ(zoneProbe->events, Events{});

  // At x = 0.5 the ball's center is inside the zone, while at 5 its edge is still 3.5 away from
  // it.
  ball.transform().setPosition({0.5f, 0, 0});
  steps(1);
  EXPECT_EQ(zoneProbe->events, Events{"enter:Bola"});
  EXPECT_EQ(ballProbe.events, Events{"enter:Zona"});
  steps(5);
  EXPECT_EQ(zoneProbe->events, Events{"enter:Bola"});

  ball.transform().setPosition({5, 0, 0});
  steps(1);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola"}));
  EXPECT_EQ(ballProbe.events, (Events{"enter:Zona", "exit:Zona"}));
}

// An event goes to the collider's own object and also to the object that holds its body. The zone
// still hears a single event, named after the collider's object, not the body's.
TEST_F(ContactTest, ChildColliderReportsToItsBodysObjectToo) {
  GameObject& hero = object("Heroe", {5, 0, 0});
  auto& rb = hero.addComponent<RigidBody>();
  rb.useGravity = false;
  auto& heroProbe = probe(hero);
  auto& weapon = sphere("Arma", {5, 0, 0}, 0.3f);
  weapon.transform().setParent(&hero.transform());
  auto& weaponProbe = probe(weapon.gameObject());
  rb.setVelocity({-10, 0, 0});
  // 40 steps of 0.02 s at 10 units per second cover 8 units, so the weapon goes from x = 5 to x =
  // -3, right through the zone and out again.
  steps(40);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:Arma", "exit:Arma"}));
  EXPECT_EQ(weaponProbe.events, (Events{"enter:Zona", "exit:Zona"}));
  EXPECT_EQ(heroProbe.events, (Events{"enter:Zona", "exit:Zona"}));
}

TEST_F(ContactTest, EnterOrderFollowsCreationOrder) {
  sphere("Primera", {0, 0, 9});
  sphere("Segunda", {0, 0, -9});
  sphere("Tercera", {0, 0, 0.8f});
  // Segunda is moved in before Primera, and Tercera has overlapped since it was created. The
  // events must follow neither, only the order of creation.
  world().find("Segunda")->transform().setPosition({0, 0, -0.5f});
  world().find("Primera")->transform().setPosition({0, 0, 0.5f});
  steps(1);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:Primera", "enter:Segunda", "enter:Tercera"}));
}

// One way for a ball to leave the zone other than by moving. ballSide is compared only where
// beforeFrameEnds is true.
struct LeaveCase {
  const char* label;
  std::function<void(GameObject& ball, Collider& ballCollider, World& w)> leave;
  Events ballSide;        // what the leaving side hears
  bool beforeFrameEnds;   // the zone hears the exit without a step
};

// A disabled collider's object still hears the exit, a deactivated object hears nothing more, and
// a destroyed one makes the zone wait until the next step. In all three cases the zone hears
// exactly one exit.
TEST_F(ContactTest, ExitIsDeliveredWhenOneSideGoesAway) {
  const LeaveCase cases[] = {
      {"collider disabled", [](GameObject&, Collider& c, World&) { c.setEnabled(false); }, {"enter:Zona", "exit:Zona"}, true},
      {"object deactivated", [](GameObject& o, Collider&, World&) { o.setActive(false); }, {"enter:Zona"}, true},
      {"object destroyed", [](GameObject& o, Collider&, World& w) { w.destroy(o); }, {"enter:Zona"}, false},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The zone and its probe are shared by the cases, so the log has to start empty for each.
    zoneProbe->events.clear();
    auto& ball = sphere("Bola", {0, 0, 0});
    auto& ballProbe = probe(ball.gameObject());
    steps(1);
    ASSERT_EQ(zoneProbe->events, Events{"enter:Bola"});
    c.leave(ball.gameObject(), ball, world());
    // ballProbe may be read only here, while the ball still exists; once a destroyed object's
    // frame has ended, the reference would dangle.
    if (c.beforeFrameEnds) {
      EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola"}));
      EXPECT_EQ(ballProbe.events, c.ballSide);
    }
    steps(1);
    EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola"}));
    // A disabled or deactivated ball is still in the world. It is removed so that the next case
    // has a single Bola, and its removal must not send a second exit.
    if (GameObject* left = world().find("Bola", true)) world().destroy(*left);
    steps(1);
    EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola"}));
  }
}

TEST_F(ContactTest, ObjectsDestroyedThisFrameStartNoContact) {
  auto& ball = sphere("Bola", {5, 0, 0});
  steps(1);
  ball.transform().setPosition({0, 0, 0});
  // The ball has been moved into the zone but is already marked for destruction when the step
  // runs, so the overlap must not be reported at all.
  world().destroy(ball.gameObject());
  steps(2);
  EXPECT_EQ(zoneProbe->events, Events{});
}

TEST_F(ContactTest, DisabledTriggerSideAndReenabledCollider) {
  auto& ball = sphere("Bola", {0, 0, 0});
  steps(1);
  // Disabling the collider ends its contacts inside this call, with no step needed, and its own
  // object hears the exit too. Once it is enabled again, the overlap counts as new and gives a
  // second enter.
  zone->setEnabled(false);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola"}));
  zone->setEnabled(true);
  steps(1);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:Bola", "exit:Bola", "enter:Bola"}));
  (void)ball;
}

TEST_F(ContactTest, HooksReachDisabledComponentsButNotInactiveObjects) {
  auto& ball = sphere("Bola", {5, 0, 0});
  // Switching off the probe component does not stop its hooks: the enter is still logged below.
  zoneProbe->setEnabled(false);
  GameObject& hidden = object("Oculto", {0, 0, 0});
  hidden.setActive(false);
  auto& hiddenProbe = probe(hidden);
  ball.transform().setPosition({0, 0, 0});
  steps(1);
  EXPECT_EQ(zoneProbe->events, Events{"enter:Bola"});
  EXPECT_EQ(hiddenProbe.events, Events{});
}

TEST_F(ContactTest, PairsOfOneBodyOrOneStaticTreeStaySilent) {
  // A zombie without a body: its trigger and its own collider overlap.
  GameObject& zombie = object("Zombi", {10, 0, 0});
  zombie.addComponent<CapsuleCollider>();
  auto& zprobe = probe(zombie);
  auto& reach = sphere("Alcance", {10, 0, 0}, 1, 0, true);
  // Neither collider has a body, so it is the shared parent that makes them one unit whose parts
  // do not report each other.
  reach.transform().setParent(&zombie.transform());
  // A hero whose body carries a trigger and a solid collider.
  GameObject& hero = object("Heroe", {-10, 0, 0});
  hero.addComponent<RigidBody>().useGravity = false;
  hero.addComponent<SphereCollider>();
  auto& hprobe = probe(hero);
  auto& aura = sphere("Aura", {-10, 0, 0}, 1, 0, true);
  // Under the hero, the aura belongs to the same body as the solid sphere, and a pair within one
  // body is skipped.
  aura.transform().setParent(&hero.transform());
  steps(3);
  EXPECT_EQ(zprobe.events, Events{});
  EXPECT_EQ(hprobe.events, Events{});
}

TEST_F(ContactTest, StaticCollidersMovedByHandTriggerEachOther) {
  // Objects moved by navigation or by code carry no body; they still meet
  // trigger volumes.
  auto& walker = box("Caminante", {0, 0, 6});
  auto& walkerProbe = probe(walker.gameObject());
  // The box goes from z = 6 to z = -4 in steps of 1. With a half size of 0.5 it is well inside the
  // zone at z = 0 and clear of it from z = -2 on, which makes one enter and one exit.
  for (int i = 0; i < 10; ++i) {
    walker.transform().translate({0, 0, -1}, true);
    steps(1);
  }
  EXPECT_EQ(walkerProbe.events, (Events{"enter:Zona", "exit:Zona"}));
}

TEST_F(ContactTest, HandlerMayDeactivateTheOtherSide) {
  auto& a = sphere("A", {5, 0, 0});
  auto& b = sphere("B", {6, 0, 0});
  // Runs in the middle of event delivery and ends the very contact being reported. The exit of A
  // is therefore delivered before the enter of B, and the list of contacts must survive being
  // changed meanwhile.
  zoneProbe->onEnter = [](Collider& other) { other.gameObject().setActive(false); };
  a.transform().setPosition({0, 0, 0});
  b.transform().setPosition({0.2f, 0, 0});
  steps(1);
  EXPECT_EQ(zoneProbe->events, (Events{"enter:A", "exit:A", "enter:B", "exit:B"}));
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_FALSE(b.gameObject().activeSelf());
  steps(2);
  EXPECT_EQ(zoneProbe->events.size(), 4u);
}

// Collisions -------------------------------------------------------------------------

class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, LandingIsReportedOnceToBothSides) {
  auto& ground = box("Suelo", {0, -0.5f, 0}, {20, 1, 20});
  auto& groundProbe = probe(ground.gameObject());
  auto& ball = sphere("Bola", {0, 2, 0});
  ball.gameObject().addComponent<RigidBody>();
  auto& ballProbe = probe(ball.gameObject());
  // The ball's lowest point starts 1.5 above the floor, whose top is at y = 0. 100 steps are 2 s,
  // long enough to land and lie there; lasting contact must not add more hits.
  steps(100);
  EXPECT_EQ(ballProbe.events, Events{"hit:Suelo"});
  EXPECT_EQ(groundProbe.events, Events{"hit:Bola"});

  const Collision& c = ballProbe.collisions.at(0);
  EXPECT_EQ(c.collider, &ground);
  // Each side gets its own view of the hit: collider is the other one, thisCollider its own, and
  // the normal points towards the listener, so up for the ball and down for the ground.
  EXPECT_EQ(c.thisCollider, &ball);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.transform(), &ground.transform());
  EXPECT_LT(c.relativeVelocity.y, -5);  // about √(2·9.81·1.5) = 5.4
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3);
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05);
  const Collision& g = groundProbe.collisions.at(0);
  EXPECT_EQ(g.collider, &ball);
  EXPECT_EQ(g.rigidbody, ball.attachedRigidbody());
  EXPECT_NEAR(g.contacts.at(0).normal.y, -1, 1e-3);
  // The relative velocity is the listener's minus the other's. The resting ground sees 0 - (-5.4),
  // so the sign is the reverse of the ball's.
  EXPECT_GT(g.relativeVelocity.y, 5);
}

TEST_F(CollisionTest, ChildColliderOfABodyHitsBodyToBody) {
  // Two bodies fly at each other; one carries its collider on a child.
  GameObject& hero = object("Heroe", {-3, 0, 0});
  auto& heroBody = hero.addComponent<RigidBody>();
  heroBody.useGravity = false;
  auto& heroProbe = probe(hero);
  auto& shield = box("Escudo", {-3, 0, 0});
  shield.transform().setParent(&hero.transform());
  auto& shieldProbe = probe(shield.gameObject());
  auto& rock = sphere("Roca", {3, 0, 0});
  auto& rockBody = rock.gameObject().addComponent<RigidBody>();
  rockBody.useGravity = false;
  auto& rockProbe = probe(rock.gameObject());
  heroBody.setVelocity({5, 0, 0});
  rockBody.setVelocity({-5, 0, 0});
  // The surfaces start 5 apart and close at 10 units per second, so they meet after about 0.5 s,
  // or 25 of the 40 steps.
  steps(40);
  EXPECT_EQ(heroProbe.events, Events{"hit:Roca"});
  EXPECT_EQ(shieldProbe.events, Events{"hit:Roca"});
  // The rock's event names the object with the collider, Escudo, while rigidbody leads to the hero
  // that carries it.
  EXPECT_EQ(rockProbe.events, Events{"hit:Escudo"});
  EXPECT_EQ(rockProbe.collisions.at(0).rigidbody, &heroBody);
  // The rock's velocity minus the hero's: -5 - 5 = -10, taken from before the bounce.
  EXPECT_NEAR(rockProbe.collisions.at(0).relativeVelocity.x, -10, 0.5);
  // They bounced apart instead of passing through.
  EXPECT_LT(hero.transform().position().x, rock.transform().position().x);
}

TEST_F(CollisionTest, KinematicBodyPushesButTwoKinematicsDoNotCollide) {
  auto& pusher = box("Empujador", {-3, 0, 0});
  auto& pusherBody = pusher.gameObject().addComponent<RigidBody>();
  pusherBody.isKinematic = true;
  auto& pushed = sphere("Empujada", {0, 0, 0});
  auto& pushedBody = pushed.gameObject().addComponent<RigidBody>();
  pushedBody.useGravity = false;
  // Standing in the pusher's path, behind the ball: only kinematics meet it.
  auto& ghost = box("Fantasma", {-1.5f, 0, 0});
  ghost.gameObject().addComponent<RigidBody>().isKinematic = true;
  auto& ghostProbe = probe(ghost.gameObject());
  auto& pusherProbe = probe(pusher.gameObject());
  // 40 moves of 0.1 bring the pusher's front face from x = -2.5 to 1.5. It passes through the
  // ghost, which fills -2 to -1, and reaches the ball's near side at -0.5 halfway.
  for (int i = 0; i < 40; ++i) {
    pusher.transform().translate({0.1f, 0, 0}, true);
    steps(1);
  }
  EXPECT_GT(pushed.transform().position().x, 0.5f);
  EXPECT_EQ(ghostProbe.events, Events{});
  EXPECT_EQ(pusherProbe.events, Events{"hit:Empujada"});
}

TEST_F(CollisionTest, TriggersNeverBlockBodies) {
  box("Zona", {0, 0, 0}, {4, 1, 4}, 0, true);
  auto& ball = sphere("Bola", {0, 3, 0});
  ball.gameObject().addComponent<RigidBody>();
  auto& ballProbe = probe(ball.gameObject());
  // In 1.2 s of free fall the ball drops about 7 units, from y = 3 to well below the zone, which
  // spans -0.5 to 0.5.
  steps(60);
  EXPECT_LT(ball.transform().position().y, -2);
  EXPECT_EQ(ballProbe.events, (Events{"enter:Zona", "exit:Zona"}));
}

TEST_F(CollisionTest, ASolidTurnedTriggerLetsBodiesThrough) {
  auto& floor = box("Suelo", {0, -0.5f, 0}, {10, 1, 10});
  auto& ball = sphere("Bola", {0, 1, 0});
  ball.gameObject().addComponent<RigidBody>();
  steps(50);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  // Changing the field is enough: the next steps must take it up without the collider being
  // disabled or added again, and the ball at rest must start to fall.
  floor.isTrigger = true;
  steps(50);
  EXPECT_LT(ball.transform().position().y, -1);
  floor.isTrigger = false;  // and solid again: it does not catch what is already below
  steps(10);
  EXPECT_LT(ball.transform().position().y, -2);
}

// A triangle mesh on a moving body takes no part in collisions. This is logged as one warning, not
// one per step, and the body still falls under gravity.
TEST_F(CollisionTest, MeshUnderADynamicBodyIsLeftOutOfItsCollisions) {
  box("Suelo", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& rock = object("Roca", {0, 3, 0});
  rock.addComponent<RigidBody>();
  auto& mesh = rock.addComponent<MeshCollider>();
  mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  mesh.triangles = {0, 1, 2};
  steps(80);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "El MeshCollider de \"Roca\" no puede moverse"), 1);
  EXPECT_LT(rock.transform().position().y, -3);  // fell through the floor
  RaycastHit hit;
  // The ray starts below the floor's underside at y = -1, so that the floor cannot be what it
  // hits.
  ASSERT_TRUE(ph().raycast({0, -1.5f, 0}, {0, -1, 0}, hit, 100, LayerMask::everything()));
  EXPECT_EQ(hit.collider, &mesh);  // yet queries see it where the body took it
  EXPECT_NEAR(hit.point.y, rock.transform().position().y, 1e-3);
}

TEST_F(CollisionTest, UnloadingTheSceneEmptiesThePhysicsScene) {
  box("Suelo", {0, -0.5f, 0}, {10, 1, 10});
  sphere("Bola", {0, 2, 0}).gameObject().addComponent<RigidBody>();
  steps(5);
  EXPECT_EQ(ph().colliderCount(), 2);
  EXPECT_EQ(ph().bodyCount(), 1);
  const auto file = tempDir() / "vacia.json";
  std::ofstream(file) << R"({"objects": []})";
  // Loading an empty scene removes the old objects, and their colliders and bodies must be gone as
  // soon as the call returns, with no frame in between.
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow(file.string()));
  EXPECT_EQ(ph().colliderCount(), 0);
  EXPECT_EQ(ph().bodyCount(), 0);
  RaycastHit hit;
  EXPECT_FALSE(ph().raycast({0, 5, 0}, {0, -1, 0}, hit, 100));
  // Runs the simulation once more on the emptied scene, where anything still pointing at the
  // removed colliders would be used.
  steps(2);
}

}  // namespace
}  // namespace savia::test
