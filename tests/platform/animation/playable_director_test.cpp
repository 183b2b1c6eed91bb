/*
 * Drives a one-second PlayableDirector with fixed 0.1 s frames and checks its time, play state and
 * graph after each transition. The tests build the director through make(), move the world clock
 * with frames(), then read the director back. Time is expected to follow the scaled game clock,
 * and to stand still while the director is paused or has no graph.
 */
#include "platform/animation/playable_director.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.1f;

class PlayableDirectorTest : public WorldTest {
 public:
  // The fields are set while the object is still detached, because entering the world is what acts
  // on playOnAwake.
  PlayableDirector& make(DirectorWrapMode mode, bool playOnAwake = true) {
    GameObject& o = world().createDetached("Intro");
    PlayableDirector& d = o.addComponent<PlayableDirector>();
    d.duration = 1;
    d.wrapMode = mode;
    d.playOnAwake = playOnAwake;
    world().enter(o);
    return d;
  }
};

TEST_F(PlayableDirectorTest, PlaysOnAwakeAndAdvancesWithGameTime) {
  PlayableDirector& d = make(DirectorWrapMode::Hold);
  EXPECT_EQ(d.state(), PlayState::Playing);
  EXPECT_TRUE(d.graphValid());
  frames(4, kDt);
  EXPECT_NEAR(d.time(), 0.4, 1e-6);
  world().setTimeScale(0);
  frames(3, kDt);
  EXPECT_NEAR(d.time(), 0.4, 1e-6);
}

TEST_F(PlayableDirectorTest, EndOfTimelineByWrapMode) {
  struct Case {
    DirectorWrapMode mode;
    double time;
    PlayState state;
    bool graph;
    int stoppedSignals;
  };
  // Thirteen frames make 1.3 s against a duration of 1: Hold stays at 1.0 and still counts as
  // playing, Loop wraps to 0.3, and None goes back to 0, drops its graph and signals once.
  const Case cases[] = {
      {DirectorWrapMode::Hold, 1.0, PlayState::Playing, true, 0},
      {DirectorWrapMode::Loop, 0.3, PlayState::Playing, true, 0},
      {DirectorWrapMode::None, 0.0, PlayState::Paused, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumNames(c.mode)[static_cast<int>(c.mode)]);
    PlayableDirector& d = make(c.mode);
    int stopped = 0;
    d.stopped.connect([&](PlayableDirector&) { ++stopped; });
    frames(13, kDt);
    EXPECT_NEAR(d.time(), c.time, 1e-5);
    EXPECT_EQ(d.state(), c.state);
    EXPECT_EQ(d.graphValid(), c.graph);
    EXPECT_EQ(stopped, c.stoppedSignals);
    // The connected lambda refers to a local of this pass, so the director has to go before the
    // next one starts.
    world().destroy(d.gameObject());
    frames(1, kDt);
  }
}

TEST_F(PlayableDirectorTest, ReleasedGraphStopsTheTimelineUntilPlayedAgain) {
  PlayableDirector& d = make(DirectorWrapMode::Hold);
  frames(2, kDt);
  d.releaseGraph();
  EXPECT_FALSE(d.graphValid());
  EXPECT_EQ(d.state(), PlayState::Paused);
  frames(3, kDt);
  EXPECT_NEAR(d.time(), 0.2, 1e-6);
  d.play();
  frames(1, kDt);
  EXPECT_NEAR(d.time(), 0.3, 1e-6);
}

TEST_F(PlayableDirectorTest, PauseResumeAndStop) {
  PlayableDirector& d = make(DirectorWrapMode::Hold, false);
  EXPECT_FALSE(d.graphValid());
  frames(2, kDt);
  EXPECT_DOUBLE_EQ(d.time(), 0.0);
  d.play();
  frames(2, kDt);
  d.pause();
  frames(2, kDt);
  EXPECT_NEAR(d.time(), 0.2, 1e-6);
  EXPECT_TRUE(d.graphValid());
  d.resume();
  frames(1, kDt);
  EXPECT_NEAR(d.time(), 0.3, 1e-6);
  d.stop();
  EXPECT_FALSE(d.graphValid());
  EXPECT_DOUBLE_EQ(d.time(), 0.0);
}

}  // namespace
}  // namespace savia::test
