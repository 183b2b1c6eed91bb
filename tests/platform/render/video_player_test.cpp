#include "platform/render/video_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.25f;

class VideoPlayerTest : public WorldTest {
 public:
  VideoPlayer& player(float duration, bool looping = false) {
    GameObject& o = world().createObject("Video");
    o.setActive(false);
    auto& v = o.addComponent<VideoPlayer>();
    v.playOnAwake = false;
    v.clipDuration = duration;
    v.isLooping = looping;
    o.setActive(true);
    v.loopPointReached.connect([this](VideoPlayer&) { ends.push_back(world().time().frameCount); });
    return v;
  }
  std::vector<long> ends;  // frames on which the end of the clip was reached
};

TEST_F(VideoPlayerTest, PrepareThenPlayRaisesLoopPointAfterTheDuration) {
  VideoPlayer& v = player(1);
  frames(1, kDt);
  int prepared = 0;
  v.prepareCompleted.connect([&](VideoPlayer&) { ++prepared; });
  v.prepare();
  EXPECT_FALSE(v.isPrepared()) << "preparation takes a frame";
  frames(1, kDt);
  EXPECT_TRUE(v.isPrepared());
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(v.isPlaying());

  v.play();
  EXPECT_TRUE(v.isPlaying());
  const long started = world().time().frameCount;
  frames(3, kDt);
  EXPECT_TRUE(ends.empty());
  EXPECT_NEAR(v.time(), 0.75, 1e-9);
  frames(1, kDt);
  EXPECT_EQ(ends, (std::vector<long>{started + 4}));
  EXPECT_FALSE(v.isPlaying());
  frames(8, kDt);
  EXPECT_EQ(ends.size(), 1u) << "raised once for a clip that does not loop";
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, PlayWithoutPrepareStartsOnceReady) {
  VideoPlayer& v = player(0.5f);
  v.play();
  EXPECT_FALSE(v.isPlaying());
  frames(1, kDt);
  EXPECT_TRUE(v.isPrepared());
  EXPECT_TRUE(v.isPlaying());
  frames(2, kDt);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(VideoPlayerTest, PlayingFromThePreparedCallbackWorks) {
  // The loading cover's way: prepare, and play as soon as it is ready.
  VideoPlayer& v = player(0.5f);
  v.prepareCompleted.connect([](VideoPlayer& p) { p.play(); });
  v.prepare();
  frames(3, kDt);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(VideoPlayerTest, LoopingClipRaisesEveryLapAndKeepsPlaying) {
  VideoPlayer& v = player(0.5f, true);
  v.play();
  frames(1 + 6, kDt);  // prepared, then 1.5 s
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_TRUE(v.isPlaying());
}

TEST_F(VideoPlayerTest, ClockFollowsUnscaledTimeUnlessAskedForGameTime) {
  struct Case {
    bool useGameTime;
    std::size_t ends;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    ends.clear();
    VideoPlayer& v = player(0.5f);
    v.useGameTime = c.useGameTime;
    v.play();
    frames(1, kDt);
    world().setTimeScale(0);
    frames(4, kDt);
    EXPECT_EQ(ends.size(), c.ends) << "useGameTime " << c.useGameTime;
    world().setTimeScale(1);
    world().destroy(v.gameObject());
    frames(1, kDt);
  }
}

TEST_F(VideoPlayerTest, PauseStopAndDisableHoldTheClip) {
  VideoPlayer& v = player(1);
  v.play();
  frames(3, kDt);
  v.pause();
  frames(10, kDt);
  EXPECT_TRUE(ends.empty());
  EXPECT_NEAR(v.time(), 0.5, 1e-9);
  v.play();
  frames(2, kDt);
  EXPECT_EQ(ends.size(), 1u);

  v.play();
  frames(2, kDt);
  v.gameObject().setActive(false);
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(v.time(), 0);
  EXPECT_TRUE(v.isPrepared());
  v.play();
  frames(8, kDt);
  EXPECT_EQ(ends.size(), 1u) << "an inactive player does not play";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Video"), 1);
}

TEST_F(VideoPlayerTest, ClipWithoutLengthIsReportedAndDoesNotPlay) {
  VideoPlayer& v = player(0);
  v.clip = "videos/intro.mp4";
  v.play();
  frames(3, kDt);
  EXPECT_FALSE(v.isPlaying());
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "videos/intro.mp4"), 1);
}

TEST_F(VideoPlayerTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  GameObject& o = world().createObject("Intro");
  o.setActive(false);
  auto& v = o.addComponent<VideoPlayer>();
  v.clipDuration = 0.5f;
  o.setActive(true);
  frames(1, kDt);
  EXPECT_TRUE(v.isPlaying());
}

}  // namespace
}  // namespace savia::test
