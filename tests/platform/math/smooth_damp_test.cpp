/*
 * Drives the damping functions frame by frame with fixed time steps and checks the motion they
 * give for floats, angles and vectors. The velocity argument is passed by reference and carries
 * the motion from one call to the next, so a run starts with its own variable. Sharing one between
 * runs would start the second already moving.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/smooth_damp.h"

namespace savia {
namespace {

// Runs `pasos` frames of `dt` and returns the value; checks on the way that it
// never passes the goal.
float seguir(float desde, float hasta, float tiempo, float dt, int pasos, float& v) {
  float x = desde;
  for (int i = 0; i < pasos; ++i) {
    x = smoothDamp(x, hasta, v, tiempo, dt);
    // The bound is one-sided: it detects overshoot only when `desde` lies below `hasta`.
    EXPECT_LE(x, hasta + 1e-4f) << "overshoot at step " << i;
  }
  return x;
}

TEST(SmoothDampTest, EasesInWithoutOvershootAndSettlesInAFewSmoothingTimes) {
  struct Caso {
    float tiempo;
    float dt;
  } casos[] = {{0.08f, 1 / 60.f}, {0.05f, 1 / 30.f}, {1.f, 1 / 60.f}, {0.01f, 0.1f}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "smoothTime " << c.tiempo << " dt " << c.dt);
    float v = 0;
    // Six smoothing times in whole frames, plus one: 0.08 s at 1/60 s gives 28.8, so 29 + 1 = 30
    // frames.
    const int pasos = static_cast<int>(std::ceil(6 * c.tiempo / c.dt)) + 1;
    const float x = seguir(60, 90, c.tiempo, c.dt, pasos, v);
    EXPECT_NEAR(x, 90, 0.5f);
    float v2 = 0;
    const float primero = smoothDamp(60, 90, v2, c.tiempo, c.dt);
    EXPECT_GT(primero, 60) << "moves from the first frame";
    EXPECT_GT(v2, 0);
  }
}

TEST(SmoothDampTest, FrameRateBarelyChangesTheCurve) {
  float v60 = 0, v30 = 0;
  const float a = seguir(0, 10, 0.3f, 1 / 60.f, 30, v60);
  // Half the frames at twice the step, so both runs cover the same 0.5 s.
  const float b = seguir(0, 10, 0.3f, 1 / 30.f, 15, v30);
  EXPECT_NEAR(a, b, 0.15f);
}

TEST(SmoothDampTest, APausedFrameChangesNothingAndNeverMakesNaN) {
  float v = 3;
  EXPECT_EQ(smoothDamp(5, 10, v, 0.1f, 0), 5);
  EXPECT_EQ(v, 3);
  float quieto = 0;
  const float x = smoothDamp(10, 10, quieto, 0.1f, 0);
  EXPECT_EQ(x, 10);
  EXPECT_FALSE(std::isnan(quieto));
  glm::vec3 vv(1, 2, 3);
  EXPECT_EQ(smoothDamp(glm::vec3(1), glm::vec3(1), vv, 0.1f, 0), glm::vec3(1));
  EXPECT_EQ(vv, glm::vec3(1, 2, 3));
}

TEST(SmoothDampTest, MaxSpeedCapsTheStep) {
  float v = 0;
  float x = 0;
  for (int i = 0; i < 10; ++i) {
    const float antes = x;
    x = smoothDamp(x, 1000, v, 0.1f, 0.1f, 5);
    EXPECT_LE(x - antes, 5 * 0.1f + 1e-4f);
  }
  EXPECT_GT(x, 0);
}

TEST(SmoothDampTest, AnglesGoTheShortWayRound) {
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(deltaAngle(0, 540), 180);
  float v = 0;
  float a = 350;
  // The result is not wrapped into 0..360: the short way from 350 to 10 is +20, so it settles at
  // 370.
  for (int i = 0; i < 120; ++i) a = smoothDampAngle(a, 10, v, 0.1f, 1 / 60.f);
  EXPECT_NEAR(a, 370, 0.1f) << "went up through 360, not down through 180";
}

TEST(SmoothDampTest, PointsMoveStraightAndStopOnTheGoal) {
  const glm::vec3 meta(3, -4, 0);  // 5 away
  glm::vec3 v(0), p(0);
  for (int i = 0; i < 200; ++i) {
    p = smoothDamp(p, meta, v, 0.05f, 1 / 60.f);
    // Always on the segment from the start to the goal.
    EXPECT_NEAR(glm::length(glm::cross(p, meta)), 0, 1e-3f);
    // Positive only once `p` is past the plane through the goal, square to the path.
    EXPECT_LE(glm::dot(p - meta, meta), 1e-4f) << "never beyond the goal";
  }
  EXPECT_NEAR(glm::distance(p, meta), 0, 1e-3f);

  glm::vec3 lento(0), q(0);
  for (int i = 0; i < 5; ++i) q = smoothDamp(q, glm::vec3(100, 0, 0), lento, 0.1f, 0.1f, 2);
  EXPECT_LE(glm::length(q), 5 * 2 * 0.1f + 1e-4f) << "speed cap on the length";
}

}  // namespace
}  // namespace savia
