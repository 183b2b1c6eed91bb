/*
 * Checks the music that follows the waves, the calm and intense pair that follows the enemies, and
 * the player that loops a single source. For the wave music the tests write the current wave and
 * the drawn variant straight into a director that runs no waves, step the world, and compare
 * volumes and clips with what the fade speed predicts. The special track is driven by direct
 * calls, by a bound level call and by a button in a loaded scene. Clips are told apart by their
 * path, so short names stand in for real sound files in all but the scene test.
 */
#include "waves/musica_de_oleadas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/scene_service.h"
#include "support/world_fixture.h"
#include "waves/dynamic_music.h"
#include "waves/music_player.h"
#include "waves/oleadas.h"
#include "waves/oleadas_fixture.h"

namespace savia::test {
namespace {

// Four seconds of silence, named for the checks.
Asset<AudioClip> pista(const std::string& nombre) { return OleadasTest::clip(nombre, 4); }

MusicaPorVariante variante(const Asset<AudioClip>& clip, float volumen = 1) {
  MusicaPorVariante v;
  v.musica.clip = clip;
  v.musica.volumenCuandoActiva = volumen;
  return v;
}

MusicaPorOleada oleada(std::vector<MusicaPorVariante> variantes) {
  MusicaPorOleada o;
  o.musicasPorVariante = std::move(variantes);
  return o;
}

// A wave director that runs no waves of its own (no waves to play), so the
// test sets the current wave and the drawn variants the music reads.
class MusicaDeOleadasTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    director = &world().createObject("Oleadas").addComponent<Oleadas>();
    director->cantidadOleadas = 0;
    // Three waves of three variants each, so tests may use indices 0 to 2 for both.
    director->gruposOleadas.resize(3);
    for (auto& g : director->gruposOleadas) g.variantes.resize(3);
  }
  // The entries and the fade speed are set while the object is detached, so the music sees them
  // complete when it enters the world.
  MusicaDeOleadas& musica(std::vector<MusicaPorOleada> entradas, float fadeSpeed = 1) {
    GameObject& o = world().createDetached("Musica");
    auto& m = o.addComponent<MusicaDeOleadas>();
    m.musicaPorOleadas = std::move(entradas);
    m.fadeSpeed = fadeSpeed;
    world().enter(o);
    return m;
  }
  // Takes a wave and a variant index; the wave is not range-checked and must be 0 to 2.
  void elegir(int oleada, int indice) { director->gruposOleadas[static_cast<std::size_t>(oleada)].indiceElegido = indice; }
  // at() throws if the wave has no source, as when the music found no director.
  AudioSource& fuente(MusicaDeOleadas& m, int i) { return *m.fuentePorOleada.at(static_cast<std::size_t>(i)).get(); }
  // Adding 0.5 rounds to the nearest frame count, so 0.35 s at 0.05 s gives 7 frames even if the
  // division lands just below 7.
  void durante(float segundos, float dt = 0.05f) { frames(static_cast<int>(segundos / dt + 0.5f), dt); }

  Oleadas* director = nullptr;
  Asset<AudioClip> a0 = pista("a0"), b0 = pista("b0"), b1 = pista("b1"), c0 = pista("c0"), especial = pista("especial");
};

TEST_F(MusicaDeOleadasTest, WithoutADirectorItLogsOnceAndStaysSilent) {
  // The director has to be gone before the music enters and looks for it.
  world().destroy(director->gameObject());
  frames(1);
  MusicaDeOleadas& m = musica({oleada({variante(a0)})});
  // Several frames, so an error logged on each of them would show up as a count above 1.
  frames(3);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "No se encontró el script de Oleadas en la escena."), 1);
  EXPECT_TRUE(m.fuentePorOleada.empty());
  EXPECT_FALSE(m.musicaEspecialSource);
  EXPECT_TRUE(m.transform().children().empty());
}

TEST_F(MusicaDeOleadasTest, EveryTrackStartsAtItsVolumeAndTheOthersFadeOutWithinASecond) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 0.6f)}), oleada({variante(b0, 1)}), oleada({})});
  frames(1);
  ASSERT_EQ(m.fuentePorOleada.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fuente(m, i).gameObject().name(), "MusicaOleada_" + std::to_string(i));
    EXPECT_TRUE(fuente(m, i).loop);
  }
  ASSERT_TRUE(m.musicaEspecialSource);
  EXPECT_EQ(m.musicaEspecialSource->gameObject().name(), "MusicaEspecial");
  EXPECT_TRUE(m.musicaEspecialSource->loop);
  EXPECT_FALSE(m.musicaEspecialSource->isPlaying());
  EXPECT_TRUE(fuente(m, 0).isPlaying());
  EXPECT_TRUE(fuente(m, 1).isPlaying()) << "all wave tracks start together";
  EXPECT_FALSE(fuente(m, 2).isPlaying()) << "an entry without music has no clip";
  // The track starts at its full volume of 1, and one frame of 1/60 s at fade speed 1 takes away
  // less than 0.02.
  EXPECT_GT(fuente(m, 1).volume, 0.9f);
  // At fade speed 1 a volume of 1 needs 1 s to reach 0; the extra frame covers rounding. The
  // current wave's track stays at its own 0.6.
  durante(1.05f);
  EXPECT_FLOAT_EQ(fuente(m, 0).volume, 0.6f);
  EXPECT_EQ(fuente(m, 1).volume, 0) << "the non-current track is down after volume / fadeSpeed";
  EXPECT_TRUE(fuente(m, 1).isPlaying()) << "silent tracks keep looping";
}

TEST_F(MusicaDeOleadasTest, TheDrawnVariantPicksTheTrack) {
  struct Caso {
    const char* nombre;
    int elegida;  // index drawn for wave 1 (-1: none drawn)
    std::string clipEsperado;
  };
  const Caso casos[] = {
      {"variant 1 drawn plays its music", 1, "b1"},
      {"variant 2 drawn, only two musics listed: variant music 0", 2, "b0"},
      {"no variant drawn: variant music 0", -1, "b0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case builds a new world and a new director by hand, which also replaces the one the
    // framework made. The TearDown after the last case is followed by the framework's own, which
    // finds nothing left to remove.
    SetUp();
    elegir(1, caso.elegida);
    director->actual = 1;
    MusicaDeOleadas& m = musica({oleada({variante(a0)}), oleada({variante(b0, 0.5f), variante(b1, 0.5f)})});
    // Long enough for wave 0, listed at volume 1, to fade out completely while wave 1 is current.
    durante(1.1f);
    ASSERT_TRUE(fuente(m, 1).clip);
    EXPECT_EQ(fuente(m, 1).clip.path, caso.clipEsperado);
    EXPECT_TRUE(fuente(m, 1).isPlaying());
    EXPECT_FLOAT_EQ(fuente(m, 1).volume, 0.5f);
    EXPECT_EQ(fuente(m, 0).volume, 0);
    TearDown();
  }
}

TEST_F(MusicaDeOleadasTest, ASwitchedClipRestartsFromTheBeginning) {
  elegir(0, 0);
  MusicaDeOleadas& m = musica({oleada({variante(a0), variante(b1)})});
  // The clip lasts 4 s, so the loop has not wrapped and the play time is simply the time elapsed.
  durante(0.5f);
  EXPECT_GT(fuente(m, 0).time(), 0.3f);
  elegir(0, 1);
  // One frame is about 0.017 s, so a time under 0.05 s means the new clip began at its start
  // instead of taking over the old position.
  frames(1);
  EXPECT_EQ(fuente(m, 0).clip.path, "b1");
  EXPECT_LT(fuente(m, 0).time(), 0.05f);
  EXPECT_TRUE(fuente(m, 0).isPlaying());
}

TEST_F(MusicaDeOleadasTest, ChangingTheWaveCrossFadesAtFadeSpeed) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 1)}), oleada({variante(b0, 0.8f)})});
  durante(1.1f);
  ASSERT_EQ(fuente(m, 1).volume, 0);
  director->actual = 1;
  // At speed 1, 0.4 s moves each track by 0.4: the new one rises from 0 to 0.4 while the old one
  // falls from 1 to 0.6.
  durante(0.4f);
  EXPECT_NEAR(fuente(m, 1).volume, 0.4f, 1e-4f);
  EXPECT_NEAR(fuente(m, 0).volume, 0.6f, 1e-4f);
  // Now 0.75 s after the change, so the new track is at about 0.75. The next frame brings it to
  // its listed 0.8, where it must stop, while the old one needs the full second to reach 0.
  durante(0.35f);
  EXPECT_LT(fuente(m, 1).volume, 0.8f) << "not there before 0.8 s";
  durante(0.05f);
  EXPECT_FLOAT_EQ(fuente(m, 1).volume, 0.8f);
  durante(0.3f);
  EXPECT_EQ(fuente(m, 0).volume, 0);
  EXPECT_FLOAT_EQ(fuente(m, 1).volume, 0.8f);
}

TEST_F(MusicaDeOleadasTest, AWaveIndexWithoutMusicChangesNoVolume) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 1)}), oleada({variante(b0, 1)})});
  // Stops in the middle of a fade, with track 1 at about 0.7, so that a fade still running would
  // change the values compared below.
  durante(0.3f);
  const float v0 = fuente(m, 0).volume, v1 = fuente(m, 1).volume;
  // The director has a wave 2 but the music has no entry for it, and -1 is no wave at all. Both
  // must freeze the volumes, not fade them out.
  for (int indice : {2, -1}) {
    SCOPED_TRACE(indice);
    director->actual = indice;
    durante(0.5f);
    EXPECT_EQ(fuente(m, 0).volume, v0);
    EXPECT_EQ(fuente(m, 1).volume, v1);
  }
}

TEST_F(MusicaDeOleadasTest, AWaveWithoutAClipKeepsItsTrackWhileTheOthersFadeOut) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 1)}), oleada({variante(Asset<AudioClip>{}, 1)})});
  // Wave 1 fades to 0 while wave 0 is current. Once it becomes current it has no clip, so it is
  // not raised to its listed volume of 1.
  durante(1.1f);
  director->actual = 1;
  durante(1.1f);
  EXPECT_EQ(fuente(m, 0).volume, 0);
  EXPECT_FALSE(fuente(m, 1).clip);
  EXPECT_EQ(fuente(m, 1).volume, 0);
}

TEST_F(MusicaDeOleadasTest, TheSpecialTrackSilencesTheWavesAndStopsAtOnce) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 1)})});
  durante(1.1f);
  m.ActivarMusicaEspecial({}, 1);
  EXPECT_FALSE(m.musicaEspecialActiva) << "no clip, nothing";
  EXPECT_EQ(fuente(m, 0).volume, 1);

  // Asks for 0.2 so that the rise to 1 checked below cannot be mistaken for the requested volume.
  m.ActivarMusicaEspecial(especial, 0.2f);
  EXPECT_TRUE(m.musicaEspecialActiva);
  EXPECT_EQ(fuente(m, 0).volume, 0) << "wave tracks drop at once";
  AudioSource& s = *m.musicaEspecialSource.get();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip.path, "especial");
  // The special track starts from 0 and rises at the fade speed of 1, so half a second gives 0.5.
  durante(0.5f);
  EXPECT_NEAR(s.volume, 0.5f, 1e-4f);
  durante(0.6f);
  EXPECT_EQ(s.volume, 1) << "it fades to 1 whatever volume was asked";
  EXPECT_EQ(fuente(m, 0).volume, 0);

  m.DetenerMusicaEspecial();
  EXPECT_FALSE(m.musicaEspecialActiva);
  EXPECT_FALSE(s.isPlaying()) << "stopped at once";
  // The wave track was cut to 0, so it climbs again from there, not from its earlier volume.
  durante(0.5f);
  EXPECT_NEAR(fuente(m, 0).volume, 0.5f, 1e-4f) << "the wave track fades back in";
}

TEST_F(MusicaDeOleadasTest, LevelsCallTheSpecialTrackWithTheClipAlone) {
  MusicaDeOleadas& m = musica({oleada({variante(a0, 1)})});
  frames(1);
  // Binding looks the operation up by name, as a level does, and gives nothing if the component
  // does not offer it.
  auto llamada = LevelCall::bind(m, "DetenerMusicaEspecial");
  ASSERT_TRUE(llamada.has_value());
  m.ActivarMusicaEspecialDesdeNivel(especial);
  EXPECT_TRUE(m.musicaEspecialActiva);
  ASSERT_TRUE(llamada->call());
  EXPECT_FALSE(m.musicaEspecialActiva);
}

// A level switches the special track on with the clip as the call's one
// argument (a button's click here).
class MusicaEnEscenaTest : public WorldTest {
 public:
  // The scene and sound folders must exist before the world is built on them. The clip is a real
  // file here because the scene names it by path.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir / "scenes");
    std::filesystem::create_directories(o.assetsDir / "sounds");
    escribirWav(o.assetsDir / "sounds" / "especial.wav");
    return o;
  }
  // One second of silence, 16-bit mono at 1000 Hz.
  static void escribirWav(const std::filesystem::path& archivo) {
    // 1000 samples of 2 bytes make 2000 bytes of sound data.
    const std::uint32_t muestras = 1000, datos = muestras * 2;
    std::ofstream f(archivo, std::ios::binary);
    // Both helpers write the value's bytes as they lie in memory, which matches the little-endian
    // WAV format on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: a 44-byte header less 8 is 36, plus 2000 of data
    // gives 2036.
    u32(36 + datos);
    f.write("WAVEfmt ", 8);
    // The format block: its size of 16, PCM, one channel, 1000 samples a second, 2000 bytes a
    // second, 2 bytes per sample frame and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(1000);
    u32(2000);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(datos);
    for (std::uint32_t i = 0; i < muestras; ++i) u16(0);
  }
};

TEST_F(MusicaEnEscenaTest, ALevelCallSwitchesTheSpecialTrackOnWithItsClip) {
  std::ofstream(tempDir() / "assets" / "scenes" / "Batalla.json") << R"({"objects": [
    {"name": "Oleadas", "components": [{"type": "Oleadas", "fields": {"cantidadOleadas": 0}}]},
    {"id": "musica", "name": "Musica", "components": [{"type": "MusicaDeOleadas"}]},
    {"name": "Boton", "components": [{"type": "UiButton", "fields": {"onClick": [
      {"target": {"ref": "musica"}, "operation": "ActivarMusicaEspecial", "argument": "sounds/especial.wav"}]}}]}
  ]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Batalla"));
  // Lets the music start and create its special source before the click needs it.
  frames(1);
  auto* m = world().findObjectOfType<MusicaDeOleadas>();
  ASSERT_NE(m, nullptr);
  // The click goes through the scene's own wiring: the target is found by id, the operation by
  // name, and the argument string becomes the clip.
  ASSERT_TRUE(world().find("Boton")->getComponent<UiButton>()->click());
  EXPECT_TRUE(m->musicaEspecialActiva);
  ASSERT_TRUE(m->musicaEspecialSource);
  EXPECT_EQ(m->musicaEspecialSource->clip.path, "sounds/especial.wav");
  EXPECT_TRUE(m->musicaEspecialSource->isPlaying());
}

class DynamicMusicTest : public WorldTest {
 public:
  // Uses the layer's existing index if the world already defines the name; otherwise the name is
  // given to the fixture's current index, 20 at first.
  void SetUp() override {
    WorldTest::SetUp();
    if (auto capa = world().layers().find("Enemigos"))
      capaEnemigos = *capa;
    else
      world().layers().set(capaEnemigos, "Enemigos");
    calma = &fuenteNueva("Calma");
    intensa = &fuenteNueva("Intensa");
  }
  // Automatic play is off, so a source that is playing was started by the component under test.
  AudioSource& fuenteNueva(const std::string& nombre) {
    auto& s = world().createObject(nombre).addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = pista(nombre);
    return s;
  }
  // Runs one frame before returning, so the layer name is resolved and both loops are started when
  // the test looks at them.
  DynamicMusic& musica(const std::string& capa = "Enemigos") {
    GameObject& o = world().createDetached("Dinamica");
    auto& d = o.addComponent<DynamicMusic>();
    d.calmMusic = handleOf(calma);
    d.intenseMusic = handleOf(intensa);
    d.targetLayerName = capa;
    world().enter(o);
    frames(1);
    return d;
  }
  // A negative value stands for the enemy layer; 0 cannot, because it is a real layer that a test
  // asks for.
  GameObject& enemigo(int capa = -1) {
    GameObject& o = world().createObject("Enemigo");
    o.setLayer(capa < 0 ? capaEnemigos : capa);
    return o;
  }
  int capaEnemigos = 20;
  AudioSource* calma = nullptr;
  AudioSource* intensa = nullptr;
};

TEST_F(DynamicMusicTest, AnActiveEnemyFadesToTheIntenseLoopAndBack) {
  DynamicMusic& d = musica();
  EXPECT_EQ(d.targetLayer, capaEnemigos);
  EXPECT_TRUE(calma->isPlaying());
  EXPECT_TRUE(intensa->isPlaying());
  EXPECT_TRUE(calma->loop && intensa->loop);
  EXPECT_FLOAT_EQ(calma->volume, 0.5f);
  EXPECT_EQ(intensa->volume, 0);

  GameObject& z = enemigo();
  // Ten frames of 0.05 s are half a second, enough for both volumes to travel the full 0.5.
  frames(10, 0.05f);
  EXPECT_TRUE(d.isIntense);
  EXPECT_EQ(calma->volume, 0);
  EXPECT_FLOAT_EQ(intensa->volume, 0.5f);

  z.setActive(false);
  // A single frame first, to show that the state flips at once while the volumes still need time
  // to follow.
  frames(1, 0.05f);
  EXPECT_FALSE(d.isIntense) << "an inactive enemy does not count";
  frames(10, 0.05f);
  EXPECT_FLOAT_EQ(calma->volume, 0.5f);
  EXPECT_EQ(intensa->volume, 0);
}

TEST_F(DynamicMusicTest, OnlyTheExactLayerCountsAndAnUnknownNameStaysCalm) {
  DynamicMusic& d = musica();
  // An object on the neighbouring layer must not count.
  enemigo(capaEnemigos + 1);
  frames(5);
  EXPECT_FALSE(d.isIntense);
  // Replaces the world, so the first music object and its reference are gone from here on.
  SetUp();
  DynamicMusic& sinCapa = musica("NoHayTalCapa");
  EXPECT_EQ(sinCapa.targetLayer, -1);
  // One object on the enemy layer and one on layer 0: an unresolved layer of -1 must match
  // neither.
  enemigo();
  enemigo(0);
  frames(5);
  EXPECT_FALSE(sinCapa.isIntense);
  EXPECT_FLOAT_EQ(calma->volume, 0.5f);
}

// The source has automatic play off and its loop flag is not set here, so both results come from
// the player on the same object.
TEST_F(DynamicMusicTest, MusicPlayerLoopsItsSource) {
  GameObject& o = world().createDetached("Musica");
  auto& s = o.addComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip = pista("menu");
  o.addComponent<MusicPlayer>();
  world().enter(o);
  frames(1);
  EXPECT_TRUE(s.loop);
  EXPECT_TRUE(s.isPlaying());
}

}  // namespace
}  // namespace savia::test
