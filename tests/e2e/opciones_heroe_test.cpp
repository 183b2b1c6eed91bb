// The six hero options: each is one template file holding the whole player
// side, cloned at "Aparicion" of a battle the way the selector does it. A
// small battle scene written here receives each option in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "player/control_heroe.h"
#include "player/jugador_manager.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

struct Opcion {
  const char* plantilla;
  int heroes;  // objects named "Heroe1", "Heroe2"... in the clone
};

void PrintTo(const Opcion& o, std::ostream* os) { *os << o.plantilla; }

// In the selection order: the selector's prefabsDeJuego lists them so.
const Opcion kOpciones[] = {
    {"templates/heroes/VornakYBrote.json", 2}, {"templates/heroes/Skrit.json", 1},
    {"templates/heroes/Durvik.json", 1},       {"templates/heroes/Rushback.json", 1},
    {"templates/heroes/Lumelle.json", 1},      {"templates/heroes/Equipo.json", 3},
};

// A village square in miniature: walkable ground, the sun, the spawn point
// turned and away from the origin, so a clone left at the origin shows.
constexpr const char* kBatalla = R"({
  "objects": [
    {"name": "Sol", "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
    {"name": "Suelo", "layer": "Suelo", "position": [0, -0.5, 0], "scale": [90, 1, 90], "components": [
      {"type": "BoxCollider"}, {"type": "NavWalkable", "fields": {"center": [0, 0.5, 0], "size": [1, 0, 1]}}]},
    {"name": "Muro", "layer": "Obstaculo", "position": [20, 1, 20], "scale": [4, 2, 0.5],
     "components": [{"type": "BoxCollider"}, {"type": "NavObstacle"}]},
    {"name": "Aparicion", "position": [6, 0, -4], "rotation": [0, 90, 0]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
  ]
})";

const glm::vec3 kAparicion{6, 0, -4};

class OpcionDeHeroe : public WorldTest, public ::testing::WithParamInterface<Opcion> {
 public:
  // Loads the battle and clones the option at the spawn point; null on failure.
  GameObject* aparecer(const char* plantilla) {
    const auto escena = tempDir() / "Batalla.json";
    std::ofstream(escena) << kBatalla;
    if (!world().service<SceneService>().loadSceneNow(escena.string())) return nullptr;
    std::vector<std::string> errores;
    GameObject* prototipo = world().service<AssetStore>().loadTemplate(plantilla, errores);
    for (const std::string& e : errores) ADD_FAILURE() << e;
    GameObject* punto = world().find("Aparicion");
    if (!prototipo || !punto) return nullptr;
    const Template t{prototipo->handle(), plantilla, true};
    return world().instantiate(t, punto->transform().position(), punto->transform().rotation());
  }

  std::vector<ControlHeroe*> enModoJugador() {
    std::vector<ControlHeroe*> jugador;
    for (ControlHeroe* c : world().findObjectsOfType<ControlHeroe>())
      if (c->EsControladoPorJugador()) jugador.push_back(c);
    return jugador;
  }

  std::vector<Camera*> camarasEncendidas() {
    std::vector<Camera*> encendidas;
    for (Camera* c : world().findObjectsOfType<Camera>())
      if (c->isActiveAndEnabled()) encendidas.push_back(c);
    return encendidas;
  }

  static bool desciende(const Transform* t, const Transform& de) {
    for (; t; t = t->parent())
      if (t == &de) return true;
    return false;
  }

  void sinErrores() {
    for (const auto& linea : world().log().captured())
      if (linea.level == LogLevel::Error) ADD_FAILURE() << linea.text;
  }
};

TEST_P(OpcionDeHeroe, ClonedAtTheSpawnPointRunsTwoSecondsWithOneHeroAndOneCamera) {
  GameObject* opcion = aparecer(GetParam().plantilla);
  ASSERT_NE(opcion, nullptr);
  frames(120);
  sinErrores();

  // Zone files find the heroes by name (late references).
  for (int i = 1; i <= 3; ++i) {
    GameObject* heroe = world().find("Heroe" + std::to_string(i));
    EXPECT_EQ(heroe != nullptr, i <= GetParam().heroes) << "Heroe" << i;
    if (heroe) {
      EXPECT_TRUE(desciende(&heroe->transform(), opcion->transform())) << "Heroe" << i;
    }
  }

  const std::vector<ControlHeroe*> jugador = enModoJugador();
  ASSERT_EQ(jugador.size(), 1u);
  GameObject& controlado = objetoDe(*jugador.front());
  EXPECT_EQ(controlado.name().rfind("Heroe", 0), 0u) << controlado.path();
  glm::vec3 desplazamiento = controlado.transform().position() - kAparicion;
  desplazamiento.y = 0;
  EXPECT_LT(glm::length(desplazamiento), 3.f) << "the option was not placed at the spawn point";

  // The one view the player sees belongs to the hero the player drives.
  const std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_EQ(Camera::main(world()), camaras.front());
  EXPECT_TRUE(desciende(&camaras.front()->transform(), controlado.transform())) << camaras.front()->gameObject().path();

  auto* gestor = world().findObjectOfType<JugadorManager>();
  ASSERT_NE(gestor, nullptr);
  EXPECT_EQ(gestor->ObtenerJugadorActual(), &controlado);
}

TEST_P(OpcionDeHeroe, TabSwapsToTheFarViewAndBack) {
  ASSERT_NE(aparecer(GetParam().plantilla), nullptr);
  frames(10);
  Camera* cerca = camarasEncendidas().at(0);
  Input& input = world().service<Input>();
  input.keyEvent("Tab", true);
  frames(1);
  input.keyEvent("Tab", false);
  frames(30);
  std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_NE(camaras.front(), cerca);
  EXPECT_GT(glm::length(camaras.front()->transform().position() - objetoDe(*enModoJugador().at(0)).transform().position()), 5.f)
      << "the far view is far";

  input.keyEvent("Tab", true);
  frames(1);
  input.keyEvent("Tab", false);
  frames(1);
  camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_EQ(camaras.front(), cerca);
  sinErrores();
}

INSTANTIATE_TEST_SUITE_P(Opciones, OpcionDeHeroe, ::testing::ValuesIn(kOpciones), [](const auto& info) {
  std::string nombre = info.param.plantilla;
  nombre = nombre.substr(nombre.rfind('/') + 1);
  return nombre.substr(0, nombre.size() - 5);
});

// The team option: Q hands control to another hero, whose camera and HUD
// come with it; the one before goes back to its bot.
class EquipoTest : public OpcionDeHeroe {};

TEST_F(EquipoTest, QHandsControlToAnotherHeroWithItsCamera) {
  ASSERT_NE(aparecer("templates/heroes/Equipo.json"), nullptr);
  frames(10);
  GameObject& antes = objetoDe(*enModoJugador().at(0));
  Input& input = world().service<Input>();
  input.keyEvent("Q", true);
  frames(1);
  input.keyEvent("Q", false);
  frames(5);
  const std::vector<ControlHeroe*> jugador = enModoJugador();
  ASSERT_EQ(jugador.size(), 1u);
  GameObject& ahora = objetoDe(*jugador.front());
  EXPECT_NE(&ahora, &antes);
  const std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_TRUE(desciende(&camaras.front()->transform(), ahora.transform()));
  sinErrores();
}

}  // namespace
}  // namespace savia::test
