/*
 * Steps a world in fixed frames and checks how AudioSource keeps time: when clips end, wrap,
 * pause, seek, overlap or start by themselves. The world is headless and uses the silent backend,
 * so the results come from the frame clock and not from a sound device. The helpers build clips of
 * exact length and sources configured before they enter the world. Two small components observe or
 * alter a source from inside the frame, where game scripts would run. The final tests load sources
 * from scene files written to a temporary asset folder.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/audio_service.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A sine tone of `seconds` at 1000 frames per second: lengths are exact.
Asset<AudioClip> tone(double seconds, const std::string& name = "tono") {
  // Rounding matters because a product that lands just under a whole number would lose a frame if
  // it were truncated.
  std::vector<std::int16_t> s(static_cast<std::size_t>(std::lround(seconds * 1000)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(8000 * std::sin(0.3 * static_cast<double>(i)));
  return {AudioClip::fromSamples(name, 1000, 1, std::move(s)), name};
}

// Plays its source when asked, from update(), and records what the source
// reports in every later update().
class AudioProbe : public Component {
  SAVIA_COMPONENT(AudioProbe)
 public:
  bool playNext = false;
  std::vector<bool> playing;
  std::vector<float> times;
  void update() override {
    // The probe's object must also carry an AudioSource, since the pointer is used without a
    // check.
    AudioSource* s = gameObject().getComponent<AudioSource>();
    if (playNext) {
      playNext = false;
      s->play();
      // The frame that calls play() records nothing, so entry k - 1 of both lists describes the
      // k-th frame after it.
      return;
    }
    playing.push_back(s->isPlaying());
    times.push_back(s->time());
  }
};
SAVIA_REGISTER(AudioProbe)

// Turns its object's play-on-awake off when it wakes, as level scripts do.
class AudioMuteOnAwake : public Component {
  SAVIA_COMPONENT(AudioMuteOnAwake)
 public:
  void awake() override {
    if (auto* s = gameObject().getComponent<AudioSource>()) s->playOnAwake = false;
  }
};
SAVIA_REGISTER(AudioMuteOnAwake)

class AudioSourceTest : public WorldTest {
 public:
  // Assigns the clip and playOnAwake before the object enters the world. The flag defaults to
  // true, so setting it afterwards could come too late to prevent a start.
  AudioSource& source(const Asset<AudioClip>& clip, bool playOnAwake = false) {
    GameObject& o = world().createDetached("Fuente");
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = clip;
    s.playOnAwake = playOnAwake;
    world().enter(o);
    return s;
  }
};

TEST_F(AudioSourceTest, HeadlessRunsUseTheSilentBackend) {
  EXPECT_EQ(world().service<AudioService>().backend().name(), "silent");
}

TEST_F(AudioSourceTest, ClipEndsInTheFirstFrameWhereItsLengthHasPassed) {
  struct Case {
    float dt;
    int framesToEnd;  // ceil(0.5 / dt)
  };
  // With 0.03 s frames, 16 of them reach 0.48 and the 17th reaches 0.51, so the clip ends there.
  // As a float 0.02 is slightly under its decimal value, and 25 of them can fall just short of
  // 0.5, so the end check has to tolerate rounding.
  const Case cases[] = {{0.1f, 5}, {0.02f, 25}, {1.f / 60.f, 30}, {0.03f, 17}, {0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    GameObject& o = world().createDetached("Voz");
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = tone(0.5);
    s.playOnAwake = false;
    AudioProbe& l = o.addComponent<AudioProbe>();
    l.playNext = true;
    world().enter(o);
    frames(1, c.dt);  // plays in this frame's update()
    frames(c.framesToEnd + 2, c.dt);
    // Fatal on purpose: the indexing below relies on this number of entries.
    ASSERT_EQ(l.playing.size(), static_cast<std::size_t>(c.framesToEnd + 2));
    // Covers the frames before the end. For 0.5 s frames the loop body does not run, because the
    // first recorded frame already finds the source stopped.
    for (int k = 1; k < c.framesToEnd; ++k) {
      EXPECT_TRUE(l.playing[static_cast<std::size_t>(k - 1)]) << "frame " << k;
      EXPECT_NEAR(l.times[static_cast<std::size_t>(k - 1)], k * c.dt, 1e-5) << "frame " << k;
    }
    EXPECT_FALSE(l.playing[static_cast<std::size_t>(c.framesToEnd - 1)]);
    EXPECT_FALSE(l.playing.back());
    // A source that has finished reports time 0, not the length of its clip.
    EXPECT_FLOAT_EQ(l.times.back(), 0.f);
    world().destroy(o);
    frames(1, c.dt);
  }
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndKeepsPlaying) {
  AudioSource& s = source(tone(0.5));
  s.loop = true;
  s.play();
  frames(7, 0.1f);
  EXPECT_TRUE(s.isPlaying());
  // 0.7 s into a 0.5 s loop is 0.2 s into the second pass.
  EXPECT_NEAR(s.time(), 0.2f, 1e-5);
  s.loop = false;  // the current pass is the last
  frames(2, 0.1f);
  // The pass stands at 0.4 s here. The next frame completes it at 0.5 s, and with loop off it ends
  // instead of wrapping.
  EXPECT_TRUE(s.isPlaying());
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseFreezesAndUnpauseResumes) {
  AudioSource& s = source(tone(0.5));
  s.play();
  frames(2, 0.1f);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  // One second of pause is twice the clip's length, so a clock that kept running would have ended
  // the sound. After resuming, 0.2 s continues to 0.4 s and ends at 0.5 s.
  frames(10, 0.1f);
  EXPECT_NEAR(s.time(), 0.2f, 1e-5);
  s.unPause();
  EXPECT_TRUE(s.isPlaying());
  frames(2, 0.1f);
  EXPECT_NEAR(s.time(), 0.4f, 1e-5);
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleZeroFreezesSourcesExceptThoseIgnoringIt) {
  AudioSource& game = source(tone(0.5));
  AudioSource& menu = source(tone(0.5));
  menu.ignoreTimeScale = true;
  game.play();
  menu.play();
  frames(1, 0.1f);
  world().setTimeScale(0);
  frames(3, 0.1f);
  EXPECT_NEAR(game.time(), 0.1f, 1e-5);
  EXPECT_TRUE(game.isPlaying());
  // The source that ignores time scale counts the three frozen frames: 0.1 + 0.3 = 0.4 s.
  EXPECT_NEAR(menu.time(), 0.4f, 1e-5);
  world().setTimeScale(0.5f);
  frames(2, 0.1f);
  // Half speed turns each 0.1 s frame into 0.05 s, so two of them move the game sound from 0.1 to
  // 0.2 s.
  EXPECT_NEAR(game.time(), 0.2f, 1e-5);
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipLasts) {
  AudioSource& s = source(tone(0.5));
  // At pitch 2 a 0.1 s frame consumes 0.2 s of clip: two frames reach 0.4, and the third passes
  // 0.5 and ends it.
  s.pitch = 2;
  s.play();
  frames(2, 0.1f);
  EXPECT_NEAR(s.time(), 0.4f, 1e-5);
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwnLength) {
  // No clip is assigned: one-shots bring their own, and isPlaying() must count them too.
  AudioSource& s = source(Asset<AudioClip>{});
  auto& audio = world().service<AudioService>();
  s.playOneShot(tone(0.3), 0.5f);
  frames(1, 0.1f);
  s.playOneShot(tone(0.3), 1.f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio.playingCount(), 2);
  EXPECT_FLOAT_EQ(s.time(), 0.f);  // time is the clip's, not the one-shots'
  // The first shot is now 0.3 s old and finished, while the second, started a frame later, is at
  // 0.2 s and needs one more frame.
  frames(2, 0.1f);
  EXPECT_EQ(audio.playingCount(), 1);  // the first ended after 0.3 s
  EXPECT_TRUE(s.isPlaying());
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(AudioSourceTest, OneShotDoesNotDisturbTheClipAndStopEndsBoth) {
  AudioSource& s = source(tone(1.0));
  s.play();
  frames(2, 0.1f);
  s.playOneShot(tone(0.5));
  frames(2, 0.1f);
  // The clip's time is 0.4 s although a one-shot started halfway; both are then counted separately
  // until stop() ends them.
  EXPECT_NEAR(s.time(), 0.4f, 1e-5);
  EXPECT_EQ(world().service<AudioService>().playingCount(), 2);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.f);
  EXPECT_EQ(world().service<AudioService>().playingCount(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAndSetTimeSeeks) {
  AudioSource& s = source(tone(1.0));
  s.play();
  frames(3, 0.1f);
  // Calling play() on a source that is already playing goes back to the start instead of
  // continuing from 0.3 s.
  s.play();
  EXPECT_FLOAT_EQ(s.time(), 0.f);
  s.setTime(0.75f);
  frames(2, 0.1f);
  // 0.75 + 0.2 gives 0.95 s, still inside the one-second clip; the next frame passes its end.
  EXPECT_NEAR(s.time(), 0.95f, 1e-5);
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledUnlessTurnedOffWhileWaking) {
  AudioSource& on = source(tone(0.5), true);
  EXPECT_TRUE(on.isPlaying());  // starts with the next frame
  frames(2, 0.1f);
  EXPECT_NEAR(on.time(), 0.2f, 1e-5);

  GameObject& o = world().createDetached("Silencio");
  AudioSource& off = o.addComponent<AudioSource>();  // playOnAwake defaults to true
  off.clip = tone(0.5);
  // The flag is still true when the object enters and is cleared during awake(), so the source
  // must not act on it before its sibling has woken.
  o.addComponent<AudioMuteOnAwake>();
  world().enter(o);
  frames(1, 0.1f);
  EXPECT_FALSE(off.isPlaying());

  // Each enabling plays it again; disabling stops it.
  on.gameObject().setActive(false);
  EXPECT_FALSE(on.isPlaying());
  frames(1, 0.1f);
  on.gameObject().setActive(true);
  frames(1, 0.1f);
  // The sound had reached 0.3 s before it was disabled. A value of 0.1 shows that enabling starts
  // it from the beginning.
  EXPECT_NEAR(on.time(), 0.1f, 1e-5);
}

TEST_F(AudioSourceTest, PlayingADisabledSourceIsIgnoredWithOneWarning) {
  AudioSource& s = source(tone(0.5));
  s.setEnabled(false);
  // Drops earlier messages so that the count below covers just these two calls, which together
  // must give a single warning.
  world().log().clearCapture();
  s.play();
  s.playOneShot(tone(0.2));
  frames(1, 0.1f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "AudioSource on \"Fuente\""), 1);
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingSilently) {
  AudioSource& s = source(Asset<AudioClip>{});
  world().log().clearCapture();
  s.play();
  s.playOneShot(Asset<AudioClip>{});
  EXPECT_FALSE(s.isPlaying());
  frames(1, 0.1f);
  // An absent clip is a normal state, so neither call may log anything, unlike playing on a
  // disabled source.
  EXPECT_TRUE(world().log().captured().empty());
}

TEST_F(AudioSourceTest, ClipAtPointLivesUntilTheClipEndsPlusTheDelay) {
  GameObject& o = AudioSource::playClipAtPoint(world(), tone(0.5), {1, 2, 3}, 0.8f, "AudioTemp", 0.1f);
  // Once the object is destroyed its reference must not be used, but the handle can still be
  // tested and turns false.
  Handle<GameObject> h = o.handle();
  EXPECT_EQ(o.name(), "AudioTemp");
  EXPECT_EQ(o.transform().position(), glm::vec3(1, 2, 3));
  AudioSource* s = o.getComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->volume, 0.8f);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1.f);
  EXPECT_TRUE(s->isPlaying());
  frames(5, 0.1f);  // the clip is over, the object waits 0.1 s more
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->getComponent<AudioSource>()->isPlaying());
  // The object is due to go at 0.5 + 0.1 = 0.6 s, and seven frames in total bring the clock to 0.7
  // s.
  frames(2, 0.1f);
  EXPECT_FALSE(h);

  // Without a delay argument the object is not scheduled for destruction: it is still there after
  // 1 s, long after its 0.1 s clip.
  GameObject& kept = AudioSource::playClipAtPoint(world(), tone(0.1), {0, 0, 0});
  Handle<GameObject> k = kept.handle();
  frames(10, 0.1f);
  EXPECT_TRUE(k);  // the caller owns it
}

class AudioSceneTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    return o;
  }
};

TEST_F(AudioSceneTest, SourceFieldsAndClipComeFromTheSceneFile) {
  std::filesystem::create_directories(tempDir() / "assets/sounds");
  std::filesystem::create_directories(tempDir() / "assets/scenes");
  // 2400 samples at 8000 Hz last 0.3 s.
  std::vector<std::int16_t> samples(8000 * 3 / 10, 1000);
  std::string error;
  ASSERT_TRUE(writeWavFile(tempDir() / "assets/sounds/musica.wav", 8000, 1, samples, error)) << error;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the scene is loaded.
  std::ofstream(tempDir() / "assets/scenes/prueba.json") << R"({"objects": [{"name": "Musica", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/musica.wav", "volume": 0.4, "loop": true, "spatialBlend": 1,
                                         "ignoreTimeScale": true}}]}]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow((tempDir() / "assets/scenes/prueba.json").string()));
  AudioSource* s = world().find("Musica")->getComponent<AudioSource>();
  ASSERT_TRUE(s && s->clip);
  EXPECT_FLOAT_EQ(s->clip->length(), 0.3f);
  EXPECT_FLOAT_EQ(s->volume, 0.4f);
  EXPECT_TRUE(s->loop);
  EXPECT_TRUE(s->ignoreTimeScale);
  frames(4, 0.1f);  // plays on load and wraps
  EXPECT_TRUE(s->isPlaying());
  // Four frames give 0.4 s, which is 0.1 s into the second pass of the 0.3 s loop. The scene does
  // not set playOnAwake, so its default starts the sound.
  EXPECT_NEAR(s->time(), 0.1f, 1e-5);
}

TEST_F(AudioSceneTest, MissingClipFileFailsTheSceneNamingIt) {
  std::filesystem::create_directories(tempDir() / "assets/scenes");
  std::ofstream(tempDir() / "assets/scenes/prueba.json")
      << R"({"objects": [{"name": "M", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/no.wav"}}]}]})";
  world().log().clearCapture();
  // A clip path that cannot be loaded fails the scene load, whereas a source with no clip at all
  // is accepted.
  EXPECT_FALSE(world().service<SceneService>().loadSceneNow((tempDir() / "assets/scenes/prueba.json").string()));
  EXPECT_TRUE(world().log().hasCaptured("sounds/no.wav"));
}

}  // namespace
}  // namespace savia::test
