/*
 * Runs a loading cover against a small world of looping sounds, images and a video, and checks
 * what it stops and what it gives back. Each test sets up its sources or images, adds the cover,
 * and steps frames through the delay and then the fade. Game time is frozen under the cover, so
 * the waits count real seconds.
 */
#include "flow/scene_asset_preloader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

Asset<AudioClip> pista(const std::string& nombre) {
  Asset<AudioClip> a;
  a.value = AudioClip::fromSamples(nombre, 1000, 1, std::vector<std::int16_t>(1000, 0));
  a.path = nombre;
  return a;
}

class SceneAssetPreloaderTest : public WorldTest {
 public:
  // Loops, so the short silent clip running out cannot pass for the cover stopping it.
  AudioSource& musica(const std::string& nombre) {
    auto& s = world().createObject(nombre).addComponent<AudioSource>();
    s.clip = pista(nombre);
    s.loop = true;
    s.playOnAwake = false;
    s.play();
    return s;
  }
  UiImage& imagen(const std::string& nombre) {
    GameObject& o = world().createObject(nombre);
    o.setActive(false);
    return o.addComponent<UiImage>();
  }
  // The images and the fade are set while the object is still detached, so they are in place when
  // the component enters the world. Tests that change loadDelay do so after this call, before the
  // first frame.
  SceneAssetPreloader& cobertura(std::vector<UiImage*> imagenes = {}, float fade = 1.5f) {
    GameObject& o = world().createDetached("Cobertura");
    auto& c = o.addComponent<SceneAssetPreloader>();
    for (UiImage* i : imagenes) c.loadingImages.push_back(handleOf(i));
    c.fadeDuration = fade;
    world().enter(o);
    return c;
  }
  // Real seconds; game time stands still while covered.
  void segundos(float s, float dt = 0.1f) { frames(static_cast<int>(std::lround(s / dt)), dt); }
};

TEST_F(SceneAssetPreloaderTest, WithoutImagesItStillStopsTimeAndSoundForItsDelay) {
  AudioSource& a = musica("Batalla");
  AudioSource& b = musica("Ambiente");
  // Inactive when the cover collects its sources, so it must not be started when the sound comes
  // back.
  GameObject& apagado = world().createObject("Apagado");
  auto& luegoActiva = apagado.addComponent<AudioSource>();
  luegoActiva.clip = pista("Luego");
  luegoActiva.playOnAwake = false;
  apagado.setActive(false);
  SceneAssetPreloader& c = cobertura();
  frames(1);
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(b.isPlaying());
  EXPECT_EQ(c.allAudioSources.size(), 2u) << "only the active sources are collected";
  EXPECT_FALSE(c.activeImage);

  const double juegoAntes = world().time().time;
  // 118 frames of 0.1 s stay inside the default delay; the three after them go past its end.
  segundos(11.8f);
  EXPECT_FALSE(c.loaded);
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(world().time().time, juegoAntes) << "no game time passes under the cover";
  segundos(0.3f);
  EXPECT_TRUE(c.loaded);
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  EXPECT_FALSE(luegoActiva.isPlaying());
}

TEST_F(SceneAssetPreloaderTest, OneImageAtRandomCoversThenFadesOut) {
  std::vector<UiImage*> imagenes = {&imagen("Carga1"), &imagen("Carga2"), &imagen("Carga3")};
  // Away from 1, so the alpha of 1 read later must come from the cover.
  for (UiImage* i : imagenes) i->color.a = 0.2f;
  SceneAssetPreloader& c = cobertura(imagenes);
  c.loadDelay = 2;
  frames(1);
  ASSERT_TRUE(c.activeImage);
  UiImage& elegida = *c.activeImage.get();
  int visibles = 0;
  for (UiImage* i : imagenes) visibles += i->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(visibles, 1);
  EXPECT_TRUE(elegida.gameObject().activeSelf());
  EXPECT_EQ(elegida.color.a, 1);

  // The delay has to run out in the last of these 20 frames: one frame later the alpha would
  // already be falling.
  segundos(2.0f);
  ASSERT_TRUE(c.loaded);
  EXPECT_TRUE(c.isFading);
  EXPECT_EQ(elegida.color.a, 1) << "the fade starts the frame after the cover lifts";
  segundos(0.75f);
  // A frame of 0.1 s is worth 0.1 / 1.5, about 0.067 of alpha, so the tolerance allows one frame
  // either way.
  EXPECT_NEAR(elegida.color.a, 0.5f, 0.07f);
  EXPECT_TRUE(elegida.gameObject().activeSelf());
  segundos(0.8f);
  EXPECT_FALSE(c.isFading);
  EXPECT_FALSE(elegida.gameObject().activeSelf());
}

TEST_F(SceneAssetPreloaderTest, AFadeOfNoLengthHidesTheImageAtOnce) {
  UiImage& unica = imagen("Carga");
  SceneAssetPreloader& c = cobertura({&unica}, 0);
  c.loadDelay = 1;
  segundos(1.1f);
  ASSERT_TRUE(c.loaded);
  // The fade gets its first frame only after the lift, and with no length that one frame must
  // finish it.
  frames(1);
  EXPECT_FALSE(c.isFading);
  EXPECT_FALSE(unica.gameObject().activeSelf());
  EXPECT_EQ(unica.color.a, 0);
}

TEST_F(SceneAssetPreloaderTest, TheVideoStartsOnceTheCoverLifts) {
  GameObject& pantalla = world().createDetached("Video");
  auto& video = pantalla.addComponent<VideoPlayer>();
  video.playOnAwake = false;
  video.clipDuration = 30;
  world().enter(pantalla);
  SceneAssetPreloader& c = cobertura();
  c.loadDelay = 1;
  c.optionalVideoToPlay = handleOf(&video);
  segundos(0.9f);
  EXPECT_FALSE(video.isPlaying());
  // Five more frames: the delay of 1 s ends in them, with some left for the video to be prepared
  // and start.
  segundos(0.5f);
  EXPECT_TRUE(video.isPrepared());
  EXPECT_TRUE(video.isPlaying());
}

}  // namespace
}  // namespace savia::test
