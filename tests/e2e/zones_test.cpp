// The six battle scenes as a player gets them: each loads, holds the pieces
// every zone needs, and runs without an error line; difficulty rises zone by
// zone; the boss of the last zone is wired as the director expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "combat/salud_entidad.h"
#include "e2e/e2e_support.h"
#include "flow/scene_asset_preloader.h"
#include "level/caida_del_mundo.h"
#include "player/aparicion_jugador_elegido.h"
#include "player/control_heroe.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/terrain.h"
#include "settings/graphics_settings_manager.h"
#include "waves/musica_de_oleadas.h"
#include "waves/oleadas.h"
#include "zombies/ironmaw_controlador.h"

namespace savia::e2e {
namespace {

struct Zona {
  const char* escena;
  bool conPanel;  // the settings panel
  // The loading cover. Zone 1 has none: the cover's frozen seconds would
  // change what its battle tests measure.
  bool conPortada;
  bool conAliados;
};
// Readable in the test runner's listing.
void PrintTo(const Zona& z, std::ostream* os) { *os << z.escena; }

const Zona kZonas[] = {
    {"Zona1", true, false, false}, {"Zona2", true, true, true}, {"Zona3", true, true, true},
    {"Zona4", true, true, true},   {"Zona5", true, true, true}, {"Zona6", true, true, true},
};

class ZonasTest : public E2eTest {
 public:
  // The position of a root object in the scene's order (-1 if not a root).
  int orden(const GameObject& o) const {
    const std::vector<GameObject*> raices = o.world().rootObjects();
    const auto it = std::find(raices.begin(), raices.end(), &const_cast<GameObject&>(o).transform().root()->gameObject());
    return it == raices.end() ? -1 : static_cast<int>(it - raices.begin());
  }

};

class CadaZonaTest : public ZonasTest, public ::testing::WithParamInterface<Zona> {};

TEST_P(CadaZonaTest, HoldsWhatEveryBattleNeedsAndRunsThreeHundredFramesWithoutAnErrorLine) {
  const Zona& z = GetParam();
  World& w = cargarEscena(z.escena);
  ASSERT_EQ(w.service<SceneService>().activeSceneName(), z.escena);

  // No hero of its own: the chosen option (the team by default) is spawned at
  // "Aparicion".
  EXPECT_EQ(w.findAll("Aparicion", true).size(), 1u) << "the heroes' spawn point";
  const int capaAliados = w.layers().find("Aliados").value_or(-1);
  int aliados = 0;
  for (const ControlHeroe* c : w.findObjectsOfType<ControlHeroe>(true)) {
    const GameObject& o = dynamic_cast<const Component*>(c)->gameObject();
    EXPECT_EQ(o.layer(), capaAliados) << "only allies before the spawn: " << o.path();
    ++aliados;
  }
  if (z.conAliados) {
    EXPECT_GT(aliados, 0);
  }
  const std::vector<AparicionJugadorElegido*> apariciones = w.findObjectsOfType<AparicionJugadorElegido>(true);
  ASSERT_EQ(apariciones.size(), 1u);
  EXPECT_EQ(apariciones.front()->opcionPorDefecto.path, "templates/heroes/Equipo.json");
  for (const char* grupo : {"ArbolesHigh", "ArbolesLow", "Arbusto"}) EXPECT_TRUE(w.find(grupo, true)) << grupo;
  EXPECT_TRUE(w.findObjectOfType<Terrain>(true)) << "grass for the settings to thin out";
  EXPECT_EQ(w.findObjectsOfType<CaidaDelMundo>(true).size(), 1u) << "the floor under the world";

  const std::vector<Oleadas*> directores = w.findObjectsOfType<Oleadas>(true);
  ASSERT_EQ(directores.size(), 1u);
  const Oleadas& d = *directores.front();
  EXPECT_GE(d.cantidadOleadas, 3);
  EXPECT_LE(d.cantidadOleadas, 5);
  ASSERT_EQ(static_cast<int>(d.gruposOleadas.size()), d.cantidadOleadas);
  EXPECT_EQ(d.nombreEscenaFinal, "Final");
  for (std::size_t i = 0; i < d.gruposOleadas.size(); ++i) {
    SCOPED_TRACE("oleada " + std::to_string(i + 1));
    const auto& variantes = d.gruposOleadas[i].variantes;
    ASSERT_EQ(variantes.size(), 2u);
    for (const DatosOleada& v : variantes) {
      EXPECT_FALSE(v.superficies.empty());
      ASSERT_FALSE(v.prefabsDatos.empty());
      for (const PrefabDatos& p : v.prefabsDatos) EXPECT_TRUE(p.prefab);
      for (const Handle<Transform>& s : v.superficies) EXPECT_TRUE(s);
    }
  }

  const std::vector<MusicaDeOleadas*> musicas = w.findObjectsOfType<MusicaDeOleadas>(true);
  ASSERT_EQ(musicas.size(), 1u);
  ASSERT_EQ(static_cast<int>(musicas.front()->musicaPorOleadas.size()), d.cantidadOleadas) << "a track set per wave";
  for (const MusicaPorOleada& m : musicas.front()->musicaPorOleadas) {
    ASSERT_EQ(m.musicasPorVariante.size(), 2u) << m.nombreOleada;
    for (const MusicaPorVariante& v : m.musicasPorVariante) EXPECT_TRUE(v.musica.clip) << m.nombreOleada;
  }

  const auto* ajustes = w.findObjectOfType<GraphicsSettingsManager>(true);
  const auto* portada = w.findObjectOfType<SceneAssetPreloader>(true);
  if (z.conPanel) {
    ASSERT_TRUE(ajustes);
    EXPECT_GT(orden(ajustes->gameObject()), orden(musicas.front()->gameObject())) << "the panel after the music";
  }
  if (z.conPortada) {
    ASSERT_TRUE(ajustes);
    ASSERT_TRUE(portada);
    // The cover pauses what is there in its first frame: the panel (time 1)
    // and the music (its sources) must have had theirs before.
    EXPECT_GT(orden(portada->gameObject()), orden(ajustes->gameObject()));
    EXPECT_GT(orden(portada->gameObject()), orden(musicas.front()->gameObject()));
  }


  for (int i = 0; i < 300; ++i) w.step(1.f / 30.f);
  EXPECT_TRUE(w.find("Heroe1")) << "the team came in";
  int enModoJugador = 0;
  for (const ControlHeroe* c : w.findObjectsOfType<ControlHeroe>()) enModoJugador += c->EsControladoPorJugador() ? 1 : 0;
  EXPECT_EQ(enModoJugador, 1) << "one hero in the player's hands";
  int camarasDePantalla = 0;
  for (const Camera* c : w.findObjectsOfType<Camera>()) camarasDePantalla += c->targetTexture ? 0 : 1;
  EXPECT_EQ(camarasDePantalla, 1) << "one camera draws the screen";
  EXPECT_EQ(w.log().countCaptured(LogLevel::Error, ""), 0);
  EXPECT_EQ(w.log().countCaptured(LogLevel::Warning, ""), 0);
  EXPECT_EQ(w.timeScale(), 1.f) << "the cover has lifted";
}

INSTANTIATE_TEST_SUITE_P(Zonas, CadaZonaTest, ::testing::ValuesIn(kZonas),
                         [](const ::testing::TestParamInfo<Zona>& i) { return std::string(i.param.escena); });

// Each zone asks more of the player than the one before: more zombies in all,
// and no longer pauses between waves.
TEST_F(ZonasTest, EachZoneReleasesMoreZombiesWithNoLongerPausesThanTheOneBefore) {
  double antes = 0;
  float esperaAntes = 1e9f;
  for (const Zona& z : kZonas) {
    SCOPED_TRACE(z.escena);
    World& w = cargarEscena(z.escena);
    const Oleadas* d = w.findObjectOfType<Oleadas>(true);
    ASSERT_TRUE(d);
    double total = 0;  // the mean over the variants of each wave's quotas
    for (const GrupoOleada& g : d->gruposOleadas) {
      double suma = 0;
      for (const DatosOleada& v : g.variantes)
        for (const PrefabDatos& p : v.prefabsDatos) suma += p.maxZombies;
      total += suma / static_cast<double>(std::max<std::size_t>(1, g.variantes.size()));
    }
    EXPECT_GT(total, antes);
    EXPECT_LE(d->esperaEntre, esperaAntes);
    antes = total;
    esperaAntes = d->esperaEntre;
  }
}

// Ironmaw comes as the last wave's extra object in every variant (a relaunch
// keeps its live copy), relaunches that same wave, walks to five houses whose
// bodies carry their health and strikes the spawned heroes.
TEST_F(ZonasTest, TheLastZonesBossIsTheLastWavesExtraAndTargetsFiveHouses) {
  World& w = cargarEscena("Zona6");
  const Oleadas* d = w.findObjectOfType<Oleadas>(true);
  ASSERT_TRUE(d);
  GameObject* jefe = w.find("Ironmaw", true);
  ASSERT_TRUE(jefe);
  EXPECT_FALSE(jefe->activeSelf()) << "kept inactive until its wave clones it";
  const auto* ironmaw = jefe->getComponent<IronmawControlador>();
  ASSERT_TRUE(ironmaw);
  EXPECT_EQ(ironmaw->indiceOleadaIronmaw, d->cantidadOleadas - 1);
  EXPECT_EQ(ironmaw->scriptOleadas.get(), d);
  ASSERT_EQ(ironmaw->casasObjetivo.size(), 5u);
  for (const Handle<Transform>& casa : ironmaw->casasObjetivo) {
    ASSERT_TRUE(casa);
    EXPECT_TRUE(casa->gameObject().getComponent<SaludEntidad>()) << casa->gameObject().path();
  }
  for (std::size_t i = 0; i < d->gruposOleadas.size(); ++i)
    for (const DatosOleada& v : d->gruposOleadas[i].variantes) {
      const bool esElJefe = v.objetoExtra && v.objetoExtra.get() == jefe;
      EXPECT_EQ(esElJefe, static_cast<int>(i) == d->cantidadOleadas - 1) << "wave " << i + 1;
    }

  // As its wave brings it, its own track takes over from the wave music, and
  // leaves with it.
  for (int i = 0; i < 3; ++i) w.step(1.f / 30.f);
  // The heroes it strikes are the spawned team's, found by name.
  ASSERT_TRUE(w.find("Heroe1") && w.find("Heroe2"));
  EXPECT_EQ(ironmaw->jugador1.get(), &w.find("Heroe1")->transform());
  EXPECT_EQ(ironmaw->jugador2.get(), &w.find("Heroe2")->transform());
  const auto* musica = w.findObjectOfType<MusicaDeOleadas>();
  ASSERT_TRUE(musica);
  GameObject& clon = w.instantiate(*jefe, jefe->transform().position(), jefe->transform().rotation());
  clon.setActive(true);
  EXPECT_TRUE(musica->musicaEspecialActiva);
  w.destroy(clon);
  w.step(1.f / 30.f);
  EXPECT_FALSE(musica->musicaEspecialActiva);
}

}  // namespace
}  // namespace savia::e2e
