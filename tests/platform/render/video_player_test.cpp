/*
 * Checks a video player's clock, its events and the pictures it shows. prepare() takes a frame,
 * play() prepares first if needed, and the clock then advances each frame until clipDuration,
 * where loopPointReached is raised and the clip ends or starts over. That length comes from the
 * field, not from the file, so the end is reached even when the clip cannot be read. Picture tests
 * use real and damaged files and count frames: one for preparing, then four for each second.
 */
#include "platform/render/video_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A quarter second is exact in binary floating point, so adding it up gives exact times and the
// end falls on a known frame.
constexpr float kDt = 0.25f;

class VideoPlayerTest : public WorldTest {
 public:
  // Builds the player on an inactive object, so that its fields are in place before activation and
  // playOnAwake cannot start it. Each end of the clip adds the current frame number to ends.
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
  // 1 s / 0.25 s is four frames after play(), as the preparing frame was already spent.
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
  // The first frame prepares and plays from the callback, and the next two cover the 0.5 s.
  frames(3, kDt);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(VideoPlayerTest, LoopingClipRaisesEveryLapAndKeepsPlaying) {
  VideoPlayer& v = player(0.5f, true);
  v.play();
  frames(1 + 6, kDt);  // prepared, then 1.5 s
  // 1.5 s over a clip of 0.5 s is three laps.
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
    // Time stops only after the preparing frame. Unscaled time then runs 4 * 0.25 = 1 s, past the
    // 0.5 s clip, while game time stands still.
    world().setTimeScale(0);
    frames(4, kDt);
    EXPECT_EQ(ends.size(), c.ends) << "useGameTime " << c.useGameTime;
    world().setTimeScale(1);
    // The old player goes before the next case, since it would otherwise share ends with the new
    // one.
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
  // One of the three frames went on preparing, so two counted: 0.5 s. The paused frames add
  // nothing, and play() goes on from there.
  EXPECT_NEAR(v.time(), 0.5, 1e-9);
  v.play();
  frames(2, kDt);
  EXPECT_EQ(ends.size(), 1u);

  v.play();
  frames(2, kDt);
  v.gameObject().setActive(false);
  EXPECT_FALSE(v.isPlaying());
  // Switching the object off rewinds the clip but keeps it prepared.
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
  // playOnAwake is untouched here, so its default is what starts the clip.
  v.clipDuration = 0.5f;
  o.setActive(true);
  frames(1, kDt);
  EXPECT_TRUE(v.isPlaying());
}

// Clips in an assets folder of the test's own: the real intro clip, a copy
// damaged half way through, and a file that is no video at all.
class VideoClipTest : public VideoPlayerTest {
 public:
  WorldOptions options() override {
    WorldOptions o = VideoPlayerTest::options();
    o.assetsDir = tempDir() / "assets";
    const auto dir = o.assetsDir / "video";
    std::filesystem::create_directories(dir);
    const auto intro = std::filesystem::path(SAVIA_ASSETS_DIR) / "video" / "intro.ogv";
    std::filesystem::copy_file(intro, dir / "intro.ogv");
    std::ifstream in(intro, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Inverting a byte changes it for certain, so all sixteen are damaged. The clip must be at
    // least 100016 bytes long for these indexes to be valid.
    for (std::size_t i = 100000; i < 100016; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    std::ofstream(dir / "danado.ogv", std::ios::binary) << bytes;
    std::ofstream(dir / "texto.ogv") << "no es un video";
    return o;
  }
  VideoPlayer& clip(const std::string& path, float duration, bool looping = false) {
    VideoPlayer& v = player(duration, looping);
    // Setting the path after activation is early enough, because nothing is prepared before
    // prepare() or play().
    v.clip = path;
    return v;
  }
  // Gives -1 for no picture, so one comparison covers both cases.
  long shown(VideoPlayer& v) {
    const VideoFrame* f = v.picture();
    return f ? f->index : -1;
  }
};

TEST_F(VideoClipTest, ThePictureFollowsTheClockAndTheLengthStaysTheFields) {
  VideoPlayer& v = clip("video/intro.ogv", 6);
  EXPECT_EQ(v.picture(), nullptr) << "nothing before it plays";
  v.play();
  frames(1, kDt);  // prepared: frame 0 shows from the start
  ASSERT_TRUE(v.isPlaying());
  EXPECT_EQ(shown(v), 0);
  frames(4, kDt);
  // The clip has 24 pictures per second: 1 s shows index 24 and 3 s index 72.
  EXPECT_EQ(shown(v), 24);
  const long version = v.pictureVersion();
  EXPECT_EQ(shown(v), 24);
  EXPECT_EQ(v.pictureVersion(), version) << "asking again decodes nothing new";
  frames(8, kDt);
  EXPECT_EQ(shown(v), 72) << "a jump of several frames catches up";
  const VideoFrame* f = v.picture();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 640);
  EXPECT_EQ(f->height, 360);
  frames(11, kDt);
  EXPECT_TRUE(ends.empty());
  frames(1, kDt);
  EXPECT_EQ(ends.size(), 1u) << "the end comes after clipDuration, as without pictures";
  // Six seconds hold 6 * 24 = 144 pictures, so the last index is 143.
  EXPECT_EQ(shown(v), 143) << "the last picture stays once it is over";
  v.stop();
  EXPECT_EQ(v.picture(), nullptr);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "intro.ogv"), 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "intro.ogv"), 0);
}

TEST_F(VideoClipTest, ALoopingClipStartsItsPicturesOverEachLap) {
  VideoPlayer& v = clip("video/intro.ogv", 6, true);
  v.play();
  frames(1 + 20, kDt);
  EXPECT_EQ(shown(v), 120);
  frames(5, kDt);  // 6.25 s
  EXPECT_EQ(ends.size(), 1u);
  // 6.25 s is 0.25 s into the second lap, and 0.25 * 24 = 6.
  EXPECT_EQ(shown(v), 6);
}

TEST_F(VideoClipTest, AClipThatCannotBeReadIsReportedOnceAndStillRunsItsLength) {
  struct Case {
    const char* clip;
    const char* reason;
  };
  for (const Case c : {Case{"video/no_existe.ogv", "does not exist"}, Case{"video/texto.ogv", "not an Ogg file"},
                       Case{"../intro.ogv", "leaves the assets folder"}}) {
    SCOPED_TRACE(c.clip);
    ends.clear();
    world().log().clearCapture();
    VideoPlayer& v = clip(c.clip, 1);
    v.play();
    frames(1, kDt);
    EXPECT_TRUE(v.isPlaying()) << "the clock runs without a picture";
    EXPECT_EQ(v.picture(), nullptr);
    frames(4, kDt);
    EXPECT_EQ(ends.size(), 1u) << "the end still comes: nothing waits on a broken clip";
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.clip), 1);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.reason), 1);
    world().destroy(v.gameObject());
    frames(1, kDt);
  }
}

TEST_F(VideoClipTest, DamageHalfWayKeepsTheLastGoodPictureAndIsReportedOnce) {
  VideoPlayer& v = clip("video/danado.ogv", 6);
  v.play();
  frames(1 + 8, kDt);
  EXPECT_EQ(shown(v), 48);
  frames(12, kDt);
  const long last = shown(v);
  EXPECT_GT(last, 48);
  // An undamaged clip would show 5 * 24 = 120 here.
  EXPECT_LT(last, 120) << "the damage is before 5 s";
  frames(2, kDt);
  EXPECT_EQ(shown(v), last);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "danado.ogv"), 1);
  frames(2, kDt);
  // 2 + 3 + 0.5 + 0.5 s reaches the 6 s length although the pictures stopped.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(VideoClipTest, ALengthThatDisagreesWithTheFileIsAWarning) {
  struct Case {
    float clipDuration;
    int warnings;
  };
  // A difference of 0.02 s is tolerated; 5 and 70.14 are too far from the file's length.
  for (const Case c : {Case{6, 0}, Case{6.02f, 0}, Case{5, 1}, Case{70.14f, 1}}) {
    SCOPED_TRACE(c.clipDuration);
    world().log().clearCapture();
    VideoPlayer& v = clip("video/intro.ogv", c.clipDuration);
    v.prepare();
    // No frame has passed: the length is compared inside prepare() itself.
    EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "dura 6 s"), c.warnings);
    world().destroy(v.gameObject());
    frames(1, kDt);
  }
}

}  // namespace
}  // namespace savia::test
