/*
 * Runs the wave director against a small simulated world and checks what it releases, when a wave
 * counts as over, and how banners, sounds and the closing scene follow. Most tests build their
 * data, step once so the director starts, then advance to moments placed between expected events
 * and compare clones, counters and flags. Equal minimum and maximum intervals take the chance out
 * of release times, and the first release comes 1 s after a wave starts. Later fixtures add a
 * three-wave game with banners, and scene files written to a temporary folder.
 */
#include "waves/oleadas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "waves/oleadas_fixture.h"
#include "zombies/zombie_intro_controller.h"

namespace savia::test {
namespace {

// The default half-size of 3 matches the 6 by 6 default surface. Height is ignored, because points
// lie on the ground while the surface's centre may be above it.
bool dentro(const glm::vec3& p, const Transform& superficie, float medio = 3) {
  const glm::vec3 c = superficie.position();
  return std::abs(p.x - c.x) <= medio + 1e-4f && std::abs(p.z - c.z) <= medio + 1e-4f;
}

// Set-up ----------------------------------------------------------------------------------

TEST_F(OleadasTest, SpawnPointsAreOnTheMeshInsideTheSurfaceAndClearOfObstacles) {
  Transform& libre = superficie({10, 1, 0});
  Transform& sinCollider = superficie({-10, 0, 0}, {6, 2, 6}, false);
  Transform& tapada = superficie({0, 1, 12});
  GameObject& tapa = world().createObject("Tapa");
  tapa.setLayer(kCapaObstaculoO);
  tapa.transform().setPosition({0, 0.5f, 12});
  // The lid spans x -4 to 4 and z 8 to 16, while the surface under it spans x -3 to 3 and z 9 to
  // 15, so it overhangs by 1 on each side and leaves no free edge.
  tapa.addComponent<BoxCollider>().size = {8, 1, 8};
  Oleadas& d = director({grupo({variante({&libre, &sinCollider, &tapada}, {prefab(*zombie, 1, 1, 1, 1)})})},
                        [](Oleadas& o) { o.layerObstaculos = LayerMask::of(kCapaObstaculoO); });
  // One frame is enough for the variant to be chosen and its points computed. They are read here,
  // before anything has been released.
  frames(1);
  const DatosOleada& v = *d.gruposOleadas[0].varianteElegida();
  const auto* puntos = v.puntosDe(libre);
  ASSERT_NE(puntos, nullptr);
  EXPECT_EQ(puntos->size(), 9u);
  for (const glm::vec3& p : *puntos) {
    EXPECT_TRUE(dentro(p, libre)) << toText(p);
    EXPECT_NEAR(p.y, 0, 0.2f) << "on the mesh";
  }
  // A surface that yields no points still has an entry, an empty list rather than null.
  ASSERT_NE(v.puntosDe(sinCollider), nullptr);
  EXPECT_TRUE(v.puntosDe(sinCollider)->empty());
  ASSERT_NE(v.puntosDe(tapada), nullptr);
  EXPECT_TRUE(v.puntosDe(tapada)->empty()) << "every attempt hits the obstacle";
  // The first release comes 1 s after the start, at one of the points.
  durante(1.05);
  auto c = clones();
  ASSERT_EQ(c.size(), 1u);
  const glm::vec3 en = c[0]->transform().position();
  // The clone must stand on one of the stored points of the first surface, which is the active one
  // when a wave starts.
  EXPECT_TRUE(std::any_of(puntos->begin(), puntos->end(), [&](const glm::vec3& p) { return glm::distance(p, en) < 1e-5f; }));
  EXPECT_TRUE(c[0]->activeSelf());
}

TEST_F(OleadasTest, ASurfaceWithoutPointsReleasesAtItsOwnPositionAndTheOriginCountsAsNone) {
  Transform& sinCollider = superficie({-10, 0, 4}, {6, 2, 6}, false);
  // With no collider there are no points, so the fallback is the surface's own position, here
  // exactly zero.
  Transform& enElOrigen = superficie({0, 0, 0}, {6, 2, 6}, false);
  GameObject& otro = plantilla("Otro");
  Oleadas& d = director({grupo({variante({&sinCollider}, {prefab(*zombie, 1, 1, 1, 1)})}),
                         grupo({variante({&enElOrigen}, {prefab(otro, 1, 1, 1, 1)})})});
  durante(1.2);
  ASSERT_EQ(clones().size(), 1u);
  EXPECT_NEAR(glm::distance(clones()[0]->transform().position(), glm::vec3(-10, 0, 4)), 0, 1e-5f);
  d.LanzarOleadaExtra(1);
  durante(3);
  EXPECT_TRUE(clones("Otro").empty()) << "a spawn position at the world origin is no position";
  // The refused release is not counted, so the quota of 1 stays open and the wave cannot finish.
  EXPECT_EQ(d.gruposOleadas[1].varianteElegida()->prefabsDatos[0].generados, 0);
  EXPECT_TRUE(d.enCurso) << "and the wave never ends";
}

TEST_F(OleadasTest, VariantsAreDrawnOncePerSceneAndAPresetOneServesAGroupWithoutVariants) {
  Transform& s = superficie({10, 1, 0});
  std::vector<GrupoOleada> grupos;
  for (int i = 0; i < 4; ++i) {
    std::vector<DatosOleada> vs;
    for (int j = 0; j < 3; ++j) vs.push_back(variante({&s}, {prefab(*zombie, 100, 100, 1, 1)}));
    grupos.push_back(grupo(vs));
  }
  GameObject& fijo = plantilla("Fijo");
  GrupoOleada preestablecido;
  // This group has no variant list, just the preset one. Its interval is 0.5 s, yet its first
  // clone is due 1 s after the launch, which the 1.1 s wait below covers.
  preestablecido.variantePreestablecida = variante({&s}, {prefab(fijo, 1, 1, 0.5f, 0.5f)});
  grupos.push_back(preestablecido);
  Oleadas& d = director(grupos, [](Oleadas& o) { o.cantidadOleadas = 5; });
  frames(1);
  std::vector<int> elegidos;
  for (int i = 0; i < 4; ++i) {
    elegidos.push_back(d.gruposOleadas[i].indiceVarianteElegida());
    EXPECT_GE(elegidos.back(), 0);
    EXPECT_LT(elegidos.back(), 3);
  }
  // An index of -1 goes with a preset variant, so code that needs the data must ask for the chosen
  // variant and not index the list.
  EXPECT_EQ(d.gruposOleadas[4].indiceVarianteElegida(), -1);
  ASSERT_NE(d.gruposOleadas[4].varianteElegida(), nullptr);
  // Launching a drawn group and then the preset one must leave the earlier draws as they were; the
  // last launch is the wave that runs.
  d.LanzarOleadaExtra(2);
  d.LanzarOleadaExtra(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.gruposOleadas[i].indiceVarianteElegida(), elegidos[i]) << "no new draw";
  durante(1.1);
  EXPECT_EQ(clones("Fijo").size(), 1u);
}

TEST_F(OleadasTest, WithoutGroupsOrWavesTheDirectorStaysIdle) {
  for (int cantidad : {3, 0, -2}) {
    SCOPED_TRACE(cantidad);
    Transform& s = superficie({10, 1, 0});
    std::vector<GrupoOleada> grupos;
    // The count of 3 is tried without any group. The counts 0 and -2 get a usable group, so there
    // the count alone keeps the director idle.
    if (cantidad != 3) grupos.push_back(grupo({variante({&s}, {prefab(*zombie, 1, 1, 1, 1)})}));
    Oleadas& d = director(grupos, [&](Oleadas& o) { o.cantidadOleadas = cantidad; });
    durante(3);
    EXPECT_FALSE(d.enCurso);
    EXPECT_TRUE(clones().empty());
    // The director is removed and a frame run, so that the next round starts without it.
    world().destroy(d.gameObject());
    frames(1);
  }
}

// Releasing ---------------------------------------------------------------------------------

TEST_F(OleadasTest, EachTemplateReleasesItsQuotaAtItsInterval) {
  Transform& s = superficie({10, 1, 0});
  GameObject& gordo = plantilla("Gordo");
  // Both templates first release at 1 s. The first then follows every 2 s, at 3, 5 and 7 s, until
  // its quota of 4; the second reaches its quota of 2 at 1.5 s.
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 4, 10, 2, 2), prefab(gordo, 2, 10, 0.5f, 0.5f)})})});
  world().step(0.1f);
  const double inicio = ahora();
  struct Muestra {
    double tras;
    std::size_t zombies, gordos;
  };
  // Sampled a frame or more away from each release.
  for (const Muestra m : {Muestra{0.9, 0, 0}, Muestra{1.2, 1, 1}, Muestra{1.7, 1, 2}, Muestra{2.9, 1, 2},
                          Muestra{3.2, 2, 2}, Muestra{7.2, 4, 2}, Muestra{12, 4, 2}}) {
    SCOPED_TRACE(m.tras);
    // Waiting towards a time counted from `inicio` keeps the overshoot of whole steps from adding
    // up over the samples.
    durante(inicio + m.tras - ahora());
    EXPECT_EQ(clones().size(), m.zombies);
    EXPECT_EQ(clones("Gordo").size(), m.gordos);
  }
  EXPECT_TRUE(d.enCurso) << "the clones are alive";
}

TEST_F(OleadasTest, MaxSimultaneosHoldsReleasesBackUntilATrackedCloneDiesOrDeactivates) {
  Transform& s = superficie({10, 1, 0});
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 10, 3, 0.5f, 0.5f)})})});
  world().step(0.1f);
  // Releases fall at 1, 1.5 and 2 s, so by 2.2 s the limit of three is reached.
  durante(2.2);
  ASSERT_EQ(clones().size(), 3u);
  durante(3);
  EXPECT_EQ(clones().size(), 3u) << "the timer is due, but three are alive";
  // A reference to the director's own data, so the checks below see its counters change from frame
  // to frame.
  const PrefabDatos& p = d.gruposOleadas[0].varianteElegida()->prefabsDatos[0];
  EXPECT_EQ(p.generados, 3);

  // Killed in a frame: it goes at the end of it, and the director drops it
  // (and fills its place, the timer being due) in the next.
  world().destroy(*clones()[0]);
  world().step(0.1f);
  EXPECT_EQ(p.generados, 3);
  world().step(0.1f);
  EXPECT_EQ(p.generados, 4);
  EXPECT_EQ(p.activos.size(), 3u);
  EXPECT_EQ(clones().size(), 3u);

  GameObject* dormido = clones()[1];
  // The handle turns false once the object is destroyed, so it can still be tested when the raw
  // pointer no longer may be used.
  Handle<GameObject> hd = dormido->handle();
  dormido->setActive(false);
  world().step(0.1f);
  // The place is free but not yet refilled: the fourth clone came out just before, and the 0.5 s
  // interval is still running.
  EXPECT_EQ(p.activos.size(), 2u);
  world().step(0.1f);
  EXPECT_FALSE(hd) << "a tracked clone that switched off is destroyed";
  durante(0.5);
  EXPECT_EQ(p.generados, 5) << "its place is free once the interval has passed";
  EXPECT_EQ(clones().size(), 3u);
}

TEST_F(OleadasTest, AnIntroCloneIsDroppedAndDestroyedAndTheZombieItLeavesHoldsTheWaveOpen) {
  Transform& s = superficie({10, 1, 0});
  GameObject& real = plantilla("Real");
  GameObject& intro = plantilla("Intro");
  // The intro clone hands over to a clone of `real`, which the director did not release itself.
  // Both templates are on the zombie layer, so the layer count can still see the one left behind.
  intro.addComponent<ZombieIntroController>().prefabAClonar = de(real);
  Oleadas& d = director({grupo({variante({&s}, {prefab(intro, 1, 1, 1, 1)})})}, [](Oleadas& o) { o.cantidadOleadas = 2; });
  world().step(0.1f);
  durante(1.05);
  ASSERT_EQ(clones("Intro").size(), 1u);
  Handle<GameObject> introClon = clones("Intro")[0]->handle();
  durante(2.1);
  EXPECT_FALSE(introClon) << "switched off by its hand-over, then destroyed by the director";
  ASSERT_EQ(clones("Real").size(), 1u);
  // With the tracked list empty and the quota of 1 used up, just the count by layer keeps this
  // wave running.
  EXPECT_TRUE(d.gruposOleadas[0].varianteElegida()->prefabsDatos[0].activos.empty()) << "the real zombie is not tracked";
  durante(3);
  EXPECT_TRUE(d.enCurso);
  EXPECT_FALSE(d.esperandoFinal);
  world().destroy(*clones("Real")[0]);
  // Two frames are needed: the zombie goes at the end of the first, and the director finds the
  // layer empty in the second.
  frames(2);
  EXPECT_TRUE(d.esperandoFinal);
}

TEST_F(OleadasTest, AnUntrackedEnemyOnAZombieLayerHoldsTheWaveOpenWhileActive) {
  Transform& s = superficie({10, 1, 0});
  // The extra object is on layer 0, so it does not count as an enemy and cannot hold open the wave
  // it belongs to.
  GameObject& extra = plantilla("Estandarte", 0);
  GameObject& jefe = world().createObject("Jefe");
  jefe.setLayer(kCapaZombiesO);
  GameObject& escolta = world().createObject("Escolta", &jefe.transform());
  escolta.setLayer(kCapaZombiesO);
  GameObject& apagado = world().createObject("Apagado");
  apagado.setActive(false);
  // This object is on a zombie layer and switched on itself, but its parent is off. It must not be
  // counted, so the expected total is 2 and not 3.
  world().createObject("Dormido", &apagado.transform()).setLayer(kCapaZombiesO);
  DatosOleada v = variante({&s}, {prefab(*zombie, 1, 1, 1, 1)});
  v.objetoExtra = de(extra);
  Oleadas& d = director({grupo({v}), grupo({variante({&s}, {})})});
  world().step(0.1f);
  ASSERT_EQ(world().findAll("Estandarte(Clone)").size(), 1u) << "the extra object lives while the wave runs";
  durante(1.05);
  ASSERT_EQ(clones().size(), 1u);
  world().destroy(*clones()[0]);
  durante(2);
  EXPECT_TRUE(d.enCurso) << "the boss and its child still stand";
  EXPECT_EQ(d.ContarEnemigosPorLayer(), 2);
  EXPECT_EQ(d.ContarEnemigosPorLayer(), contarRecorriendo(d.layerZombies));
  // Switching off the child alone leaves the boss, one enemy, which is enough to keep the wave
  // going.
  escolta.setActive(false);
  world().step(0.1f);
  EXPECT_TRUE(d.enCurso);
  EXPECT_EQ(d.ContarEnemigosPorLayer(), contarRecorriendo(d.layerZombies));
  // Now the count drops to zero with the quota released and no tracked clone left, and the wave
  // ends within the next frame.
  jefe.setActive(false);
  world().step(0.1f);
  EXPECT_FALSE(d.enCurso);
  EXPECT_TRUE(d.esperandoFinal);
  EXPECT_EQ(d.ContarEnemigosPorLayer(), 0);
  frames(1);
  EXPECT_TRUE(world().findAll("Estandarte(Clone)", true).empty()) << "and goes when it ends";
}

TEST_F(OleadasTest, TheSurfaceRotatesEveryTenSecondsAndIsResetAtEachWaveStart) {
  Transform& s0 = superficie({10, 1, 0});
  Transform& s1 = superficie({-10, 1, 0});
  Transform& s2 = superficie({0, 1, 10});
  const Transform* sup[] = {&s0, &s1, &s2};
  // A quota and limit of 10000 are out of reach in this test, so releases go on and the wave
  // cannot end during the rotation.
  Oleadas& d = director({grupo({variante({&s0, &s1, &s2}, {prefab(*zombie, 10000, 10000, 0.5f, 0.5f)})})});
  world().step(0.1f);
  const double inicio = ahora();
  // With a switch every 10 s, the active index is 0 up to 10 s, then 1, then 2, and at 30 s it
  // wraps round to 0, which the sample at 35 s shows.
  for (const auto& [tras, esperado] : {std::pair{5.0, 0}, {9.85, 0}, {10.05, 1}, {15.0, 1}, {25.0, 2}, {35.0, 0}}) {
    SCOPED_TRACE(tras);
    durante(inicio + tras - ahora());
    EXPECT_EQ(d.indiceSuperficieActiva, esperado);
    durante(0.55);  // a release from the surface active now
    // The sample at 9.85 s runs past the switch at 10 s during the extra wait, so its newest clone
    // could come from either surface and is not checked. The next target, 10.05 s, has then
    // already passed, and its wait takes no step.
    if (d.indiceSuperficieActiva == esperado) {
      auto c = clones();
      EXPECT_TRUE(dentro(c.back()->transform().position(), *sup[esperado]));
    }
  }
  // Had the old count gone on, the surface would change at 40 s, about 3 s after this relaunch.
  // Still being on surface 0 at 9.85 s after it shows that the timer began again.
  durante(inicio + 37 - ahora());
  d.LanzarOleadaExtra(0);
  const double relanzada = ahora();
  EXPECT_EQ(d.indiceSuperficieActiva, 0);
  durante(relanzada + 9.85 - ahora());
  EXPECT_EQ(d.indiceSuperficieActiva, 0) << "the ten seconds count from the new start";
  durante(0.3);
  EXPECT_EQ(d.indiceSuperficieActiva, 1);
}

TEST_F(OleadasTest, RelaunchingTheRunningWaveRestartsItsClonesQuotasAndTimers) {
  Transform& s = superficie({10, 1, 0});
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 3, 3, 0.5f, 0.5f)})})});
  world().step(0.1f);
  // Clones come at 1 and 1.5 s, so two of the three are out when the wave is relaunched.
  durante(1.6);
  ASSERT_EQ(clones().size(), 2u);
  d.LanzarOleadaExtra(0);
  const PrefabDatos& p = d.gruposOleadas[0].varianteElegida()->prefabsDatos[0];
  // The counter and the tracked list are cleared within the call itself, while the old clones are
  // looked for only after the next step.
  EXPECT_EQ(p.generados, 0);
  EXPECT_TRUE(p.activos.empty());
  world().step(0.1f);
  EXPECT_TRUE(clones().empty()) << "its tracked clones are gone";
  durante(0.8);
  EXPECT_TRUE(clones().empty()) << "the first release is again 1 s after the start";
  durante(0.2);
  EXPECT_EQ(clones().size(), 1u);
  // About 2.3 s after the relaunch, the releases at 1, 1.5 and 2 s have given three clones. Had
  // the two earlier ones still counted, only one more would have come.
  durante(1.2);
  EXPECT_EQ(clones().size(), 3u) << "the full quota again";
}

TEST_F(OleadasTest, ExtraWavesPastTheProgressionReleaseNothingAndBadIndicesAreIgnored) {
  Transform& s = superficie({10, 1, 0});
  GameObject& otro = plantilla("Otro");
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 5, 5, 1, 1)})}),
                         grupo({variante({&s}, {prefab(otro, 5, 5, 0.5f, 0.5f)})})},
                        [](Oleadas& o) { o.cantidadOleadas = 1; });
  world().step(0.1f);
  // These cover a negative index, the first one past the two groups and one far beyond. Neither
  // launch call may move the current wave.
  for (int malo : {-1, 2, 100}) {
    d.LanzarOleadaExtra(malo);
    d.LanzarOleadaExtraSinMusica(malo);
    EXPECT_EQ(d.actual, 0);
  }
  d.LanzarOleadaExtra(1);
  EXPECT_EQ(d.actual, 1);
  EXPECT_TRUE(d.enCurso);
  // At a 0.5 s interval, 5 s would be ample for several clones if this wave released at all.
  durante(5);
  EXPECT_TRUE(clones("Otro").empty());
  EXPECT_TRUE(d.enCurso) << "marked running, but it never releases and never ends";
}

TEST_F(OleadasTest, AQuietRelaunchHidesEveryBannerAndPlaysNoStartSound) {
  Transform& s = superficie({10, 1, 0});
  UiImage& b0 = banner("Oleada1");
  UiImage& b1 = banner("Oleada2");
  UiImage& fel = banner("Felicidades");
  AudioSource& inicioSonido = fuente("Inicio");
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 5, 5, 1, 1)})}),
                         grupo({variante({&s}, {prefab(*zombie, 5, 5, 1, 1)})})},
                        [&](Oleadas& o) {
                          o.imagenesPorOleada = {handleOf(&b0), handleOf(&b1)};
                          o.imgFelicidades = handleOf(&fel);
                          o.audioInicioOleada = handleOf(&inicioSonido);
                        });
  world().step(0.1f);
  EXPECT_TRUE(b0.gameObject().activeSelf());
  EXPECT_FALSE(b1.gameObject().activeSelf());
  EXPECT_FALSE(fel.gameObject().activeSelf());
  EXPECT_TRUE(inicioSonido.isPlaying());
  durante(1.5);
  // Stopping the sound by hand means that a playing state seen after the next launch can only come
  // from that launch.
  inicioSonido.stop();

  d.LanzarOleadaExtra(1);
  EXPECT_FALSE(b0.gameObject().activeSelf());
  EXPECT_TRUE(b1.gameObject().activeSelf());
  EXPECT_TRUE(inicioSonido.isPlaying());
  inicioSonido.stop();

  // Switched on by hand, so the quiet launch has to hide this banner too and not merely those of
  // the waves.
  fel.gameObject().setActive(true);
  d.LanzarOleadaExtraSinMusica(0);
  EXPECT_EQ(d.actual, 0);
  EXPECT_TRUE(d.enCurso);
  for (UiImage* i : {&b0, &b1, &fel}) EXPECT_FALSE(i->gameObject().activeSelf()) << i->gameObject().name();
  EXPECT_FALSE(inicioSonido.isPlaying());
  durante(1.05);
  EXPECT_FALSE(clones().empty()) << "it runs all the same";
}

TEST_F(OleadasTest, ATemplateWithoutPrefabIsReportedAndTheOthersStillRelease) {
  Transform& s = superficie({10, 1, 0});
  // Default template data with no prefab, placed first so that the working template behind it
  // shows that the loop goes on.
  PrefabDatos vacio;
  Oleadas& d = director({grupo({variante({&s}, {vacio, prefab(*zombie, 1, 1, 1, 1)})})});
  durante(2);
  // The wave runs for 2 s, yet the message with the template's index appears once and is not
  // repeated per frame or per release.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "la plantilla 0 sin prefab"), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "plantilla vacía"), 0);
  EXPECT_EQ(clones().size(), 1u);
  EXPECT_TRUE(d.enCurso);
}

// Flow and banners -----------------------------------------------------------------------

class OleadasFlujoTest : public OleadasTest {
 public:
  // Three one-zombie waves with every banner and sound.
  Oleadas& tresOleadas(int cantidad = 5) {
    Transform& s = superficie({10, 1, 0});
    // The banners get scales other than 1, so a fade that ends at 1 instead of the laid-out scale
    // shows up in the checks.
    for (int i = 0; i < 3; ++i) oleada[i] = &banner("Oleada" + std::to_string(i + 1), {1.5f, 1.5f, 1});
    fel = &banner("Felicidades", {2, 2, 1});
    prox = &banner("Proxima");
    fin = &banner("Final", {3, 1, 1});
    audioFel = &fuente("SonidoFelicidades");
    audioFin = &fuente("SonidoFinal");
    std::vector<GrupoOleada> g;
    for (int i = 0; i < 3; ++i) g.push_back(grupo({variante({&s}, {prefab(*zombie, 1, 1, 1, 1)})}));
    return director(g, [&](Oleadas& o) {
      // The default of 5 is more than the three groups, which lets a test see the count being
      // clamped.
      o.cantidadOleadas = cantidad;
      o.imagenesPorOleada = {handleOf(oleada[0]), handleOf(oleada[1]), handleOf(oleada[2])};
      o.imgFelicidades = handleOf(fel);
      o.imgProxima = handleOf(prox);
      o.imgFinal = handleOf(fin);
      o.audioFelicidades = handleOf(audioFel);
      o.audioFinal = audioFin ? handleOf(audioFin) : Handle<AudioSource>();
      o.nombreEscenaFinal = "Cierre";
    });
  }
  // Kills every live clone as it appears, until `hecho` or `max` seconds.
  bool matandoHasta(const std::function<bool()>& hecho, double max) {
    // The killing happens inside the condition, so it is repeated after every step. A wave of one
    // zombie is therefore cleared soon after its release at 1 s.
    return hasta([&] {
      for (GameObject* c : clones())
        if (!c->isDestroyed()) world().destroy(*c);
      return hecho();
    }, max);
  }
  // The banners are created with just an image, and the result is dereferenced unchecked, so call
  // this only once the banner has its canvas group.
  static float alpha(UiImage& i) { return i.gameObject().getComponent<UiCanvasGroup>()->alpha; }
  UiImage* oleada[3] = {};
  UiImage *fel = nullptr, *prox = nullptr, *fin = nullptr;
  AudioSource *audioFel = nullptr, *audioFin = nullptr;
};

TEST_F(OleadasFlujoTest, ThreeWavesArePlayedToTheEndWithTheirBannersAndTheCompletionIsLoggedOnce) {
  Oleadas& d = tresOleadas(5);
  // Switched on explicitly, so that finding it hidden after the first step is the director's
  // doing.
  prox->gameObject().setActive(true);
  world().step(0.1f);
  EXPECT_EQ(d.cantidadOleadas, 3) << "clamped to the groups";
  EXPECT_FALSE(prox->gameObject().activeSelf()) << "every banner is hidden at start";
  EXPECT_TRUE(oleada[0]->gameObject().activeSelf());

  for (int w = 0; w < 3; ++w) {
    SCOPED_TRACE(w);
    ASSERT_EQ(d.actual, w);
    ASSERT_TRUE(matandoHasta([&] { return d.esperandoFinal; }, 5));
    // Each wave is timed from the frame in which it was seen to be cleared.
    const double despejada = ahora();
    EXPECT_TRUE(fel->gameObject().activeSelf());
    // The banner needs 0.5 s to fade in, so after 0.6 s it must be at full alpha and at its own
    // scale.
    durante(0.6);
    EXPECT_FLOAT_EQ(alpha(*fel), 1);
    EXPECT_EQ(fel->transform().localScale(), glm::vec3(2, 2, 1));
    EXPECT_TRUE(audioFel->isPlaying());
    if (w < 2) {
      ASSERT_TRUE(hasta([&] { return d.enCurso; }, 9));
      // The sum is the congratulation's fade-in, hold and fade-out, then the fade-out of the
      // wave's banner, then the pause before the next wave. The tolerance allows for steps of 0.1
      // s.
      EXPECT_NEAR(ahora() - despejada, 8, 0.35) << "0.5 + 2.5 + 0.5 + 0.5 + 4 s";
      EXPECT_EQ(d.actual, w + 1);
      EXPECT_FALSE(fel->gameObject().activeSelf());
      EXPECT_FALSE(oleada[w]->gameObject().activeSelf()) << "the finished wave's banner faded out";
      EXPECT_TRUE(oleada[w + 1]->gameObject().activeSelf());
    }
  }
  // The last wave is not followed by the 4 s pause: 0.6 s have passed since it was cleared, and 5
  // s more would not reach the 8 s seen between waves.
  ASSERT_TRUE(hasta([&] { return d.esperandoReinicio; }, 5));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "¡Juego completado!"), 1);
  EXPECT_TRUE(audioFin->isPlaying());
  EXPECT_TRUE(fin->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(alpha(*fin), 1);
  EXPECT_EQ(fin->transform().localScale(), glm::vec3(3, 1, 1));
  EXPECT_FALSE(fel->gameObject().activeSelf());
  EXPECT_FALSE(oleada[2]->gameObject().activeSelf()) << "the last wave's banner left with its wave";
  // The current wave is now equal to the wave count, one past the last valid index, so it must not
  // be used to look up a group.
  EXPECT_EQ(d.actual, 3);
  // Ten more seconds would show a completion logged again or another wave started.
  durante(10);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "¡Juego completado!"), 1);
  EXPECT_FALSE(d.enCurso);
  EXPECT_TRUE(clones().empty()) << "nothing is released once complete";
}

TEST_F(OleadasFlujoTest, TheLastWavesBannerFadesOutBeforeTheFinalBannerComesIn) {
  // With a count of 1 the first wave is also the last, although three groups exist, and the game
  // goes straight to its end.
  Oleadas& d = tresOleadas(1);
  world().step(0.1f);
  ASSERT_TRUE(oleada[0]->gameObject().activeSelf());
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoFinal; }, 5));
  // Stops in the first frame in which the final banner is active, when the wave's banner must
  // already be gone.
  ASSERT_TRUE(hasta([&] { return fin->gameObject().activeSelf(); }, 5));
  EXPECT_FALSE(oleada[0]->gameObject().activeSelf()) << "only the final banner is on screen";
  EXPECT_EQ(oleada[0]->transform().localScale(), glm::vec3(1.5f, 1.5f, 1)) << "left at its laid-out scale";
  ASSERT_TRUE(hasta([&] { return d.esperandoReinicio; }, 5));
  EXPECT_FALSE(oleada[0]->gameObject().activeSelf());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "¡Juego completado!"), 1);
}

TEST_F(OleadasFlujoTest, AWaveWithoutABannerStillStartsAndTheEndWaitsHalfASecondLess) {
  Oleadas& d = tresOleadas(3);
  // Two kinds of missing banner are set up: wave 0 has an empty handle, and the later waves have
  // no entry at all because the list is cut to one. This is done before the first step, so the
  // start already sees it.
  d.imagenesPorOleada[0] = {};
  d.imagenesPorOleada.resize(1);
  for (UiImage* i : oleada) i->gameObject().setActive(false);
  world().step(0.1f);
  for (UiImage* i : oleada) EXPECT_FALSE(i->gameObject().activeSelf());
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoFinal; }, 5));
  const double despejada = ahora();
  ASSERT_TRUE(hasta([&] { return d.enCurso; }, 9));
  // There is no wave banner to fade out, so 0.5 s drops from the usual 8 s. The tolerance ends at
  // 7.85 s and so tells the two cases apart.
  EXPECT_NEAR(ahora() - despejada, 7.5, 0.35);
  EXPECT_EQ(d.actual, 1);
}

TEST_F(OleadasFlujoTest, FadesGrowTheBannerInAndOutAndAFrameLongerThanTheFadeFinishesIt) {
  Oleadas& d = tresOleadas(3);
  const glm::vec3 s(1.5f, 1.5f, 1);
  world().step(0.1f);  // the first banner starts fading in, 0.1 s worth
  UiImage& b = *oleada[0];
  // A fade lasts 0.5 s, so 0.1 s gives an alpha of 0.1 / 0.5 = 0.2.
  EXPECT_NEAR(alpha(b), 0.2f, 1e-5f);
  // The scale grows from 0.8 of the laid-out size to the full size along with alpha: 0.8 * 1.5 +
  // 0.2 * 1.5 * 0.2 = 1.26.
  EXPECT_NEAR(b.transform().localScale().x, 0.8f * s.x + 0.2f * s.x * 0.2f, 1e-5f);
  world().step(0.1f);
  EXPECT_NEAR(alpha(b), 0.4f, 1e-5f);
  // This takes the fade to 0.9 s, well past its 0.5 s, and alpha must stop at 1 instead of
  // reaching 1.8.
  world().step(0.7f);
  EXPECT_FLOAT_EQ(alpha(b), 1);
  EXPECT_NEAR(b.transform().localScale().x, s.x, 1e-5f);
  world().step(0.1f);
  EXPECT_EQ(b.transform().localScale(), s) << "snapped to the exact end values";
  EXPECT_FLOAT_EQ(alpha(b), 1);

  // The fade-out of the congratulation banner grows it to 1.1 times and hides it.
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoFinal; }, 5));
  // The fade-in and hold take 3 s, so at about 3.1 s the fade-out has begun but is not over. The
  // scale must then lie between 2 and 1.1 * 2 = 2.2.
  durante(0.6 + 2.5);
  ASSERT_TRUE(fel->gameObject().activeSelf());
  const float a = alpha(*fel);
  EXPECT_LT(a, 1);
  EXPECT_GT(fel->transform().localScale().x, 2);
  EXPECT_LE(fel->transform().localScale().x, 2.2f + 1e-5f);
  world().step(0.8f);
  // The long frame brings alpha to 0, but the banner is hidden and its scale put back only in the
  // frame after it.
  EXPECT_FLOAT_EQ(alpha(*fel), 0);
  world().step(0.1f);
  EXPECT_FALSE(fel->gameObject().activeSelf());
  EXPECT_EQ(fel->transform().localScale(), glm::vec3(2, 2, 1));
}

TEST_F(OleadasFlujoTest, MissingBannersAndSoundsAreSkippedAndTheGameStillCompletes) {
  Transform& s = superficie({10, 1, 0});
  Oleadas& d = director({grupo({variante({&s}, {prefab(*zombie, 1, 1, 1, 1)})})},
                        [](Oleadas& o) { o.imagenesPorOleada.resize(2); });
  world().step(0.1f);
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoReinicio; }, 6));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "¡Juego completado!"), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

// The closing scene lives in a scene folder of the test's own.
class OleadasTeclaFinalTest : public OleadasFlujoTest {
 public:
  WorldOptions options() override {
    const auto assets = tempDir_ / "assets";
    std::filesystem::create_directories(assets / "scenes");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the world can load it.
    std::ofstream(assets / "scenes" / "Cierre.json") << R"({"objects": [{"name": "Creditos"}]})";
    WorldOptions o = OleadasFlujoTest::options();
    o.assetsDir = assets;
    return o;
  }
  // The key is held for one frame and released for another, so each press is a fresh one and a
  // scene change has a frame to take effect.
  void pulsarE() {
    world().service<Input>().keyEvent("E", true);
    world().step(0.1f);
    world().service<Input>().keyEvent("E", false);
    world().step(0.1f);
  }
};

TEST_F(OleadasTeclaFinalTest, TheEKeyLeavesForTheClosingSceneOnlyOnceTheGameIsComplete) {
  Oleadas& d = tresOleadas(1);
  world().step(0.1f);
  // This press comes while the first wave is running, when the key must not leave the scene.
  pulsarE();
  EXPECT_NE(world().find("Oleadas"), nullptr) << "pressing E before the end does nothing";
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoReinicio; }, 6));
  pulsarE();
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Cierre");
  // The object exists only in the closing scene's file, so finding it shows that the content was
  // loaded and not just the name changed.
  EXPECT_NE(world().find("Creditos"), nullptr);
}

TEST_F(OleadasTeclaFinalTest, WithoutAClosingSceneNameTheEKeyDoesNothing) {
  Oleadas& d = tresOleadas(1);
  // The name is cleared after the director has entered the world, and the later key press must go
  // by this empty value.
  d.nombreEscenaFinal.clear();
  world().step(0.1f);
  ASSERT_TRUE(matandoHasta([&] { return d.esperandoReinicio; }, 6));
  pulsarE();
  EXPECT_NE(world().find("Oleadas"), nullptr);
  EXPECT_TRUE(fin->gameObject().activeSelf());
}

// Level data ----------------------------------------------------------------------------------

class OleadasDatosDeNivelTest : public OleadasTest {
 public:
  WorldOptions options() override {
    const auto assets = tempDir_ / "assets";
    std::filesystem::create_directories(assets / "scenes");
    // The layers 2 and 9 repeat the fixture's constants for surfaces and zombies. The second group
    // gives its variant directly instead of in a list, which is the form that loads as a preset
    // one.
    std::ofstream(assets / "scenes" / "Nivel.json") << R"({"objects": [
      {"name": "Suelo", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [200, 1, 200]}},
        {"type": "NavWalkable", "fields": {"center": [0, 0.5, 0], "size": [60, 0, 60]}}]},
      {"id": "zona", "name": "Zona", "layer": 2, "position": [10, 1, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 2, 6]}}]},
      {"id": "zombie", "name": "Zombie", "layer": 9, "active": false},
      {"id": "cartel", "name": "Cartel", "components": [{"type": "UiImage"}]},
      {"name": "Oleadas", "components": [{"type": "Oleadas", "fields": {
        "cantidadOleadas": 2, "esperaEntre": 1, "layerZombies": [9], "nombreEscenaFinal": "Nivel",
        "imagenesPorOleada": [{"ref": "cartel"}, null],
        "gruposOleadas": [
          {"variantes": [{"superficies": [{"ref": "zona"}],
                          "prefabsDatos": [{"prefab": {"ref": "zombie"}, "maxZombies": 2, "tMin": 0.5, "tMax": 0.5}]}]},
          {"varianteElegida": {"superficies": [{"ref": "zona"}],
                               "prefabsDatos": [{"prefab": {"ref": "zombie"}, "maxZombies": 1}]}}]}}]}]})";
    WorldOptions o = OleadasTest::options();
    o.assetsDir = assets;
    return o;
  }
};

TEST_F(OleadasDatosDeNivelTest, AWaveDirectorReadFromALevelFilePlaysItsWaves) {
  // On failure the last logged message is printed. The check for an empty log is needed because
  // `back()` on an empty list is undefined.
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Nivel")) << (world().log().captured().empty() ? "" : world().log().captured().back().text);
  auto* d = world().findObjectOfType<Oleadas>();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->gruposOleadas.size(), 2u);
  EXPECT_TRUE(d->gruposOleadas[1].variantePreestablecida.has_value());
  // The null in the file is kept as an empty entry, so the list still lines up with the wave
  // numbers.
  EXPECT_EQ(d->imagenesPorOleada.size(), 2u);
  world().step(0.1f);
  // The group lists a single variant, so the draw can only give 0.
  EXPECT_EQ(d->gruposOleadas[0].indiceVarianteElegida(), 0);
  // With an interval of 0.5 s, clones come at 1 and 1.5 s, which fills the quota of 2 from the
  // file.
  durante(1.6);
  EXPECT_EQ(clones().size(), 2u);
  for (GameObject* c : clones()) EXPECT_TRUE(dentro(c->transform().position(), world().find("Zona")->transform()));
}

}  // namespace
}  // namespace savia::test
