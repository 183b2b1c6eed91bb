/*
 * Checks the rocket jump's launch speed, heavier fall, landing, cooldown and icon on a full hero,
 * and its shutdown on an object without a body. Launches go through the button or straight through
 * IntentarSaltoCohete, which refuses while the hero is airborne or cooling down. The fall is
 * measured in physics steps, the other timings in frames of a fixed length.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "heroes/rushback_fixture.h"
#include "platform/physics/physics_service.h"

namespace savia::test {

// Counts physics steps, so a fall can be measured in the steps that moved it.
class ContadorPasos : public Component {
  SAVIA_COMPONENT(ContadorPasos)
 public:
  int pasos = 0;
  void fixedUpdate() override { ++pasos; }
};
SAVIA_REGISTER(ContadorPasos)

namespace {

// Used by the tests with a fixed frame length: 50 frames make a second. The fall test derives its
// own dt from each case.
constexpr float kDt = 1.f / 50.f;

class RocketJumpTest : public RushbackTest {
 public:
  // The signed vertical component, so a downward acceleration divided by it gives a positive
  // factor.
  float gravedad() { return world().service<PhysicsService>().gravity().y; }
};

// The expected factors used below fit 1 + 1.5 * masa: 2.5 for mass 1 and 4 for mass 2.
struct CasoCaida {
  float fps;
  float masa;
  float veces;  // times the normal gravity
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoCaida& c, std::ostream* os) { *os << c.fps << " fps, masa " << c.masa; }


class RocketJumpCaida : public RocketJumpTest, public ::testing::WithParamInterface<CasoCaida> {};

TEST_P(RocketJumpCaida, TheFallAfterALaunchIsHeavierByTheFactorAndTheMassWhateverTheFrameRate) {
  const CasoCaida caso = GetParam();
  const float dt = 1.f / caso.fps;
  Rushback h = rushback({0, 200, 0});  // high enough to fall for seconds
  h.rb->mass = caso.masa;
  auto& contador = h.objeto->addComponent<ContadorPasos>();
  frames(1, dt);
  ASSERT_TRUE(h.cohete->IntentarSaltoCohete());
  // The rise is skipped: measuring starts once the hero is clearly moving down, because the
  // heavier gravity applies to the fall.
  ASSERT_TRUE(hasta([&] { return h.rb->velocity().y < -1; }, dt));

  const float v0 = h.rb->velocity().y;
  const int pasos0 = contador.pasos;
  frames(static_cast<int>(caso.fps), dt);  // a second of falling
  // Frames and fixed steps need not line up, so a second's worth of frames can hold a step more or
  // less. Dividing by the time of the steps actually run keeps that out of the acceleration.
  const float segundos = static_cast<float>(contador.pasos - pasos0) * Time::kFixedStep;
  const float aceleracion = (h.rb->velocity().y - v0) / segundos;
  EXPECT_NEAR(aceleracion / gravedad(), caso.veces, 0.02f)
      << caso.fps << " fps, mass " << caso.masa << ": " << aceleracion;
  EXPECT_TRUE(h.cohete->EstaEnElAire());
}

// Each mass runs at three frame rates with the same expected factor, so a force tied to the frame
// rate would fail at least one of them.
INSTANTIATE_TEST_SUITE_P(FrameRatesAndMasses, RocketJumpCaida,
                         ::testing::Values(CasoCaida{30, 1, 2.5f}, CasoCaida{60, 1, 2.5f}, CasoCaida{144, 1, 2.5f},
                                           CasoCaida{30, 2, 4}, CasoCaida{60, 2, 4}, CasoCaida{144, 2, 4}));

TEST_F(RocketJumpTest, LaunchKeepsTheHorizontalSpeedAndRisesAtTheLaunchSpeed) {
  Rushback h = rushback();
  frames(5, kDt);
  // A fall of 4 right before the launch shows that the old vertical speed is dropped: added to it,
  // the launch would give about 11 instead of 15.
  h.rb->setVelocity({2, -4, 0});
  ASSERT_TRUE(h.botonCohete->click());
  // These checks come before another frame runs, so the click itself must set the state, trigger,
  // thruster, button and colour.
  EXPECT_TRUE(h.cohete->EstaEnElAire());
  EXPECT_TRUE(h.anim->getTrigger("RocketJump"));
  EXPECT_TRUE(h.propulsor->activeSelf());
  EXPECT_FALSE(h.botonCohete->interactable);
  EXPECT_EQ(h.iconoCohete->color, Color::red());
  frames(1, kDt);
  EXPECT_NEAR(h.rb->velocity().x, 2, 0.05f);
  EXPECT_NEAR(h.rb->velocity().y, 15 + gravedad() * Time::kFixedStep, 0.05f) << "vertical speed reset, then +15";
}

TEST_F(RocketJumpTest, LandsOnTheGroundAndRelaunchesOnlyAfterTheCooldown) {
  Rushback h = rushback();
  frames(5, kDt);
  const double lanzamiento = world().time().time;
  ASSERT_TRUE(h.cohete->IntentarSaltoCohete());
  // 24 frames are 0.48 s and two more make 0.52 s, one check on each side of the thruster's half
  // second.
  frames(24, kDt);
  EXPECT_TRUE(h.propulsor->activeSelf());
  frames(2, kDt);
  EXPECT_FALSE(h.propulsor->activeSelf()) << "the thruster shows half a second";
  ASSERT_TRUE(hasta([&] { return !h.cohete->EstaEnElAire(); }, kDt, 300));
  EXPECT_LT(h.objeto->transform().position().y, 0.2f) << "landed on the ground, not mid-air";
  EXPECT_TRUE(h.cohete->EstaEnCooldown());
  EXPECT_FALSE(h.cohete->IntentarSaltoCohete()) << "landed, but the cooldown runs";

  ASSERT_TRUE(hasta([&] { return world().time().time >= lanzamiento + 2.5; }, kDt));
  // 2.5 s and 30 frames put the clock about 3.1 s after the launch. Green follows the elapsed
  // share of the 5 s cooldown, 3.1 / 5 = 0.62, while red stays at 1.
  frames(30, kDt);
  EXPECT_NEAR(h.objeto->transform().position().y, 0, 0.05f) << "at rest on the ground";
  EXPECT_FALSE(h.cohete->EstaEnElAire());
  ASSERT_TRUE(h.cohete->EstaEnCooldown());
  EXPECT_NEAR(h.iconoCohete->color.g, 0.5f + 0.6f / 5, 0.03f) << "blending from red to white";
  EXPECT_EQ(h.iconoCohete->color.r, 1);

  ASSERT_TRUE(hasta([&] { return !h.cohete->EstaEnCooldown(); }, kDt, 300));
  // The cooldown can only end on a frame, so the moment may be off by a frame and a bit of
  // rounding.
  EXPECT_NEAR(world().time().time, lanzamiento + 5, 1.5 * kDt);
  EXPECT_TRUE(h.botonCohete->interactable);
  EXPECT_EQ(h.iconoCohete->color, RocketJumpAbility::kAmarillo) << "ready flash";
  // 0.16 s later the yellow flash is over and the icon is plain white.
  frames(8, kDt);
  EXPECT_EQ(h.iconoCohete->color, Color::white());

  EXPECT_TRUE(h.botonCohete->click()) << "landed and cooled down: a second launch";
  EXPECT_TRUE(h.cohete->EstaEnElAire());
}

TEST_F(RocketJumpTest, NoRelaunchWhileAirborneEvenAfterTheCooldown) {
  Rushback h = rushback({0, 500, 0});
  frames(1, kDt);
  ASSERT_TRUE(h.cohete->IntentarSaltoCohete());
  // Six seconds outlast the 5 s cooldown, and from 500 up the hero is still falling, so being
  // airborne is the one reason left to refuse.
  frames(static_cast<int>(6 / kDt), kDt);
  ASSERT_GT(h.objeto->transform().position().y, 1) << "still falling";
  EXPECT_FALSE(h.cohete->EstaEnCooldown());
  EXPECT_TRUE(h.cohete->EstaEnElAire());
  EXPECT_FALSE(h.cohete->IntentarSaltoCohete());
}

TEST_F(RocketJumpTest, WithoutIconButtonOrThrusterTheCooldownStillEnds) {
  Rushback h = rushback();
  // The references are emptied before the first frame, so the ability starts without them.
  h.cohete->iconoHabilidad = {};
  h.cohete->botonRocketJump = {};
  h.cohete->objetoPropulsor = {};
  h.cohete->jugadorAnimator = {};
  frames(5, kDt);
  ASSERT_TRUE(h.cohete->IntentarSaltoCohete());
  ASSERT_TRUE(hasta([&] { return !h.cohete->EstaEnCooldown(); }, kDt, 400));
  EXPECT_FALSE(h.cohete->EstaEnElAire());
  EXPECT_TRUE(h.cohete->IntentarSaltoCohete());
}

TEST_F(RocketJumpTest, WithoutARigidBodyItSaysSoAndStaysOff) {
  GameObject& o = world().createObject("SinCuerpo");
  auto& cohete = o.addComponent<RocketJumpAbility>();
  auto& boton = world().createObject("Boton").addComponent<UiButton>();
  cohete.botonRocketJump = handleOf(&boton);
  // The missing body is noticed in this first frame, which logs the error and disables the
  // component.
  frames(1, kDt);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "no se encontró el Rigidbody en el objeto SinCuerpo"), 1);
  EXPECT_FALSE(cohete.enabled());
  // Neither the button nor a direct call may start a jump on the disabled component.
  boton.click();
  EXPECT_FALSE(cohete.EstaEnElAire());
  EXPECT_FALSE(cohete.IntentarSaltoCohete());
}

}  // namespace
}  // namespace savia::test
