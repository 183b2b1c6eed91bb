#include "player/aparicion_jugador_elegido.h"

#include <gtest/gtest.h>

#include "flow/zona_cambio_escena.h"
#include "seleccion_fixture.h"

namespace savia::test {
namespace {

// Battle scenes as the zones hold them: the spawn point, the spawn component
// with its default option, and a level piece that names the lead hero by a
// late reference (a scene change zone whose prompt shows near the hero).
class AparicionTest : public SeleccionTest {
 public:
  static constexpr const char* kConAparicion = R"(,
    {"name": "Aparicion del jugador", "components": [
      {"type": "AparicionJugadorElegido", "fields": {"opcionPorDefecto": "templates/HeroeA.json"}}]},
    {"name": "Salida", "position": [3, 0, -2], "components": [{"type": "ZonaCambioEscena", "fields": {
      "jugador1": {"find": "Heroe1"}, "jugador2": {"find": "Heroe2"}, "textoUI": {"ref": "aviso"},
      "nombreEscenaDestino": "Zona3"}}]},
    {"id": "aviso", "name": "Aviso"})";

  void SetUp() override {
    SeleccionTest::SetUp();
    batalla("Zona1", kConAparicion);
    batalla("Zona3", kConAparicion);
  }
  void cargar(const std::string& escena) {
    ASSERT_TRUE(world().service<SceneService>().loadScene(escena));
    frames(1);  // it enters at the end of this frame
    ASSERT_EQ(escenaActiva(), escena);
  }
  std::size_t heroes() { return world().findAll("Heroe1", true).size(); }
};

TEST_F(AparicionTest, ABattleLoadedDirectlySpawnsTheDefaultOptionAtTheSpawnPoint) {
  cargar("Zona1");
  EXPECT_EQ(heroes(), 0u);
  frames(1);
  GameObject* heroe = objeto("HeroeA(Clone)");
  ASSERT_NE(heroe, nullptr) << "one frame after the battle entered";
  EXPECT_LT(glm::distance(heroe->transform().position(), kPosAparicion), 1e-4f);
  EXPECT_LT(glm::distance(heroe->transform().forward(), objeto("Aparicion")->transform().forward()), 1e-4f);
  EXPECT_EQ(lineas(LogLevel::Info, "Jugador 'HeroeA' instanciado y activo en la escena."), 0)
      << "logged once it stayed active through its first frame";
  frames(1);
  EXPECT_EQ(lineas(LogLevel::Info, "Jugador 'HeroeA' instanciado y activo en la escena."), 1);
  EXPECT_FALSE(world().log().hasCaptured("Destruyendo Selector")) << "there is no selector to destroy";
  EXPECT_NE(objeto("Aparicion del jugador"), nullptr) << "it stays with its scene";
}

TEST_F(AparicionTest, ARestartSpawnsTheOptionPickedLastInTheRun) {
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("BotonB"));
  ASSERT_TRUE(pulsar("Empezar"));
  frames(3);
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(world().findAll("HeroeB(Clone)", true).size(), 1u) << "the selector's spawn, not a second one";
  EXPECT_EQ(objeto("HeroeA(Clone)"), nullptr);

  // A restart from the battle (no selector alive) brings the same option back.
  cargar("Zona1");
  frames(2);
  EXPECT_EQ(world().findAll("HeroeB(Clone)", true).size(), 1u) << "the old one went with its scene";
  EXPECT_EQ(objeto("HeroeA(Clone)"), nullptr);
  EXPECT_EQ(lineas(LogLevel::Error, ""), 0);
}

TEST_F(AparicionTest, APickThatDiedWithTheSelectionSceneFallsBackToTheDefault) {
  seleccion(R"(["Zona1"])", R"(["templates/HeroeB.json", {"ref": "modelo"}])",
            R"(, {"id": "modelo", "name": "ModeloEnEscena", "active": false})");
  entrarEnSeleccion(1);
  ASSERT_TRUE(pulsar("BotonB"));  // the scene object: warned about at load
  ASSERT_TRUE(world().service<SceneService>().loadScene("Otra"));
  frames(2);
  world().destroy(selector()->gameObject());
  cargar("Zona3");
  frames(2);
  EXPECT_NE(objeto("HeroeA(Clone)"), nullptr) << "the default option";
  EXPECT_EQ(objeto("ModeloEnEscena(Clone)"), nullptr);
}

TEST_F(AparicionTest, WithoutASpawnPointNoHeroAppearsAndTheErrorIsLogged) {
  escena("Zona1", std::string(R"({"objects": [{"name": "Suelo"})") + kConAparicion + "]}");
  cargar("Zona1");
  frames(3);
  EXPECT_EQ(heroes(), 0u);
  EXPECT_EQ(lineas(LogLevel::Error, "Error al instanciar jugador: punto de aparición o prefab no encontrado."), 1);
}

TEST_F(AparicionTest, LateReferencesOfTheBattleFindTheSpawnedHero) {
  cargar("Zona1");
  GameObject* aviso = objeto("Aviso");
  ZonaCambioEscena* salida = objeto("Salida")->getComponent<ZonaCambioEscena>();
  ASSERT_NE(salida, nullptr);
  EXPECT_FALSE(salida->jugador1);
  frames(1);  // the hero is spawned in this frame's routines
  ASSERT_TRUE(salida->jugador1) << "filled once the hero entered";
  EXPECT_EQ(salida->jugador1->gameObject().name(), "Heroe1");
  EXPECT_EQ(salida->jugador1->parent()->gameObject().name(), "HeroeA(Clone)");
  frames(1);
  EXPECT_TRUE(aviso->activeSelf()) << "the zone sees the hero at its side";

  // Option A has no second hero: that field is named once, 5 s on.
  EXPECT_FALSE(salida->jugador2);
  frames(300, 1.f / 60.f);
  EXPECT_EQ(lineas(LogLevel::Warning, "el campo \"jugador2\" de \"ZonaCambioEscena\" en \"Salida\" sigue vacío 5 s"), 1);
  EXPECT_EQ(lineas(LogLevel::Warning, "\"Heroe2\""), 1);
  EXPECT_EQ(lineas(LogLevel::Warning, "\"jugador1\""), 0);
}

}  // namespace
}  // namespace savia::test
