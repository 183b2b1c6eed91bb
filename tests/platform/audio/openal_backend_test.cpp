#include "platform/audio/openal_backend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "support/required.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr int kRate = 22050;
// The mixer dithers its 16-bit output, so silence measures about 1 (RMS of
// both channels); the test tone measures thousands.
constexpr double kSilence = 10;
constexpr double kSound = 1000;

Asset<AudioClip> tone(double seconds, double hz = 440) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
  return {AudioClip::fromSamples("tono", kRate, 1, std::move(s)), "tono"};
}

struct Levels {
  double left = 0, right = 0;
  double total() const { return left + right; }
};

// Sounds through the real OpenAL mixer, rendered by the loopback device: no
// sound card needed, and the output is the same on every run.
class OpenALLoopbackTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    if (!OpenALBackend::loopbackAvailable()) SAVIA_SKIP_OR_FAIL("this OpenAL has no ALC_SOFT_loopback");
  }
  OpenALBackend& useLoopback(int maxVoices = 256) {
    std::string error;
    auto b = OpenALBackend::openLoopback(kRate, error, maxVoices);
    EXPECT_TRUE(b) << error;
    backend_ = b.get();
    world().service<AudioService>().setBackend(std::move(b));
    return *backend_;
  }
  AudioSource& source(const std::string& name, glm::vec3 at = {0, 0, 0}) {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
  }
  // RMS of each channel over the next `frames` frames.
  Levels render(int frames) {
    std::vector<std::int16_t> out;
    EXPECT_TRUE(backend_->renderLoopback(frames, out));
    Levels l;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
      l.left += static_cast<double>(out[i]) * out[i];
      l.right += static_cast<double>(out[i + 1]) * out[i + 1];
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
  }
  OpenALBackend* backend_ = nullptr;
};

TEST_F(OpenALLoopbackTest, PlayingSourceProducesSamplesAndStoppedOneSilence) {
  useLoopback();
  EXPECT_LT(render(2205).total(), kSilence);
  AudioSource& s = source("Voz");
  s.clip = tone(1.0);
  s.play();
  frames(1, 0.05f);  // the voice starts after lateUpdate
  EXPECT_EQ(backend_->voiceCount(), 1);
  EXPECT_GT(render(2205).total(), kSound);
  s.pause();
  frames(1, 0.05f);
  render(512);  // let the mixer settle
  EXPECT_LT(render(2205).total(), kSilence);
  s.unPause();
  frames(1, 0.05f);
  EXPECT_GT(render(2205).total(), kSound);
  s.stop();
  frames(1, 0.05f);
  EXPECT_EQ(backend_->voiceCount(), 0);
  render(512);
  EXPECT_LT(render(2205).total(), kSilence);
}

TEST_F(OpenALLoopbackTest, TimeScaleZeroSilencesGameSoundsButNotMenuSounds) {
  useLoopback();
  AudioSource& game = source("Juego");
  game.clip = tone(1.0);
  game.play();
  frames(1, 0.05f);
  world().setTimeScale(0);
  frames(1, 0.05f);
  render(512);
  EXPECT_LT(render(2205).total(), kSilence);
  AudioSource& menu = source("Menu");
  menu.clip = tone(1.0);
  menu.ignoreTimeScale = true;
  menu.play();
  frames(1, 0.05f);
  EXPECT_GT(render(2205).total(), kSound);
}

TEST_F(OpenALLoopbackTest, PositionalSourceIsHeardOnItsSideOfTheListener) {
  useLoopback();
  GameObject& ears = world().createObject("Camara");
  world().service<AudioService>().setListener(ears.handle());  // at the origin, facing +Z
  AudioSource& right = source("Derecha", {5, 0, 0});
  right.clip = tone(1.0);
  right.spatialBlend = 1;
  right.play();
  frames(1, 0.05f);
  Levels l = render(4410);
  EXPECT_GT(l.right, 2 * l.left);
  // Turn the listener around: the sound is now on its left.
  ears.transform().setEulerAngles({0, 180, 0});
  frames(1, 0.05f);
  render(512);
  l = render(4410);
  EXPECT_GT(l.left, 2 * l.right);
}

TEST_F(OpenALLoopbackTest, ExhaustedVoicesTakeOverTheOldestOneTimeSoundAndKeepLoops) {
  OpenALBackend& b = useLoopback(3);
  AudioSource& music = source("Musica");
  music.clip = tone(2.0, 220);
  music.loop = true;
  music.play();
  frames(1, 0.05f);
  AudioSource& shots = source("Disparos");
  Asset<AudioClip> shot = tone(1.0, 660);
  shots.playOneShot(shot);  // oldest one-time sound
  frames(1, 0.05f);
  shots.playOneShot(shot);
  frames(1, 0.05f);
  EXPECT_EQ(b.voiceCount(), 3);
  shots.playOneShot(shot);  // no free voice: the first shot gives its voice up
  frames(1, 0.05f);
  EXPECT_EQ(b.voiceCount(), 3);
  // Every sound still keeps time; only the voices are limited.
  EXPECT_EQ(world().service<AudioService>().playingCount(), 4);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_GT(render(2205).total(), kSound);
  // When sounds end their voices come back to the pool.
  shots.stop();
  frames(1, 0.05f);
  EXPECT_EQ(b.voiceCount(), 1);
}

TEST(OpenALDevice, WindowedWorldWithoutSoundCardRunsSilentWithOneWarning) {
  WorldOptions o;
  o.headless = false;
  o.prefsDir = std::filesystem::temp_directory_path() / ("savia-test-openal-" + std::to_string(::getpid()));
  World w(o);
  w.log().setConsole(false);
  AudioService& audio = w.service<AudioService>();
  // Either a real device opened, or the game runs silent and says so once.
  if (audio.backend().name() == "silent")
    EXPECT_EQ(w.log().countCaptured(LogLevel::Warning, "No hay dispositivo de sonido"), 1);
  else
    EXPECT_EQ(audio.backend().name(), "openal");
  std::filesystem::remove_all(o.prefsDir);
}

}  // namespace
}  // namespace savia::test
