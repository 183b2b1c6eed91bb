// Every component type the game registers is used by the content a player can
// reach: the start scene, every scene a component of a reached scene names,
// and every template a reached scene or template names. A type nobody places
// is code the game never runs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"
#include "platform/core/registry.h"
#include "platform/data/asset_store.h"
#include "platform/data/codecs.h"
#include "platform/data/scene_loader.h"
#include "platform/engine.h"
#include "platform/scene/start_scene.h"

namespace savia::e2e {
namespace {

// Registered by the game's folders but not placed in the content on purpose.
const std::set<std::string> kFueraDelContenido = {
    // The engine demo of docs/scene-format.md, shown by the "Demo" scene outside the flow.
    "Girador", "GeneradorDeClones", "AutoDestruccion", "Latido", "RegistroDeTeclas",
    // Once loaded it overrides the player's resolution for the rest of the run: kept out of the flow.
    "ForceResolution169",
    // Added by code to each thrown bomb (QuibberBomb, SkritExplode), never placed by a file.
    "QuibberExplosion", "SkritExplosion",
};

const char* const kCarpetasDelJuego[] = {"combat", "heroes", "zombies", "waves", "bots", "plants",
                                         "player", "revival", "flow", "settings", "level"};

bool registradoPorElJuego(const TypeInfo& type) {
  const std::string_view source = type.source;
  for (const char* carpeta : kCarpetasDelJuego)
    if (source.find(fmt::format("src/{}/", carpeta)) != std::string_view::npos) return true;
  return false;
}

// What the walk from the start scene finds.
struct Alcance {
  std::set<std::string> escenas, plantillas, tipos;
  std::vector<std::string> errores;
};

class ContentCoverageTest : public E2eTest {
 public:
  WorldOptions opciones() {
    WorldOptions o;
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.prefsDir = dir() / "prefs";
    o.headless = true;
    return o;
  }

  // Reads the start scene and everything it leads to, without running any of
  // it: scene files load detached, templates as the asset store keeps them.
  Alcance recorrer(World& world, const std::string& inicio) {
    Alcance alcance;
    const fs::path assets = world.service<AssetStore>().root();
    std::deque<std::string> escenas{inicio};
    alcance.escenas.insert(inicio);
    std::deque<std::string> plantillas;

    // Any text of a field (lists, records and level-call arguments too) that
    // names a scene or a template file is followed.
    auto seguir = [&](const nlohmann::json& valor, auto&& self) -> void {
      if (valor.is_array() || valor.is_object()) {
        for (const auto& v : valor) self(v, self);
        return;
      }
      if (!valor.is_string()) return;
      const std::string texto = valor.get<std::string>();
      std::error_code ec;
      if (texto.empty() || texto.find("..") != std::string::npos) return;
      if (fs::is_regular_file(assets / "scenes" / (texto + ".json"), ec) && alcance.escenas.insert(texto).second)
        escenas.push_back(texto);
      // Other data files (animation controllers, input actions) are .json too:
      // the game keeps its templates under templates/.
      else if (texto.starts_with("templates/") && texto.ends_with(".json") && fs::is_regular_file(assets / texto, ec) &&
               alcance.plantillas.insert(texto).second)
        plantillas.push_back(texto);
    };
    auto visitar = [&](GameObject& objeto, auto&& self) -> void {
      for (const auto& c : objeto.components()) {
        alcance.tipos.insert(c->type().name);
        seguir(saveDeclaredFields(c->type(), c.get()), seguir);
      }
      for (Transform* hijo : objeto.transform().children()) self(hijo->gameObject(), self);
    };

    while (!escenas.empty() || !plantillas.empty()) {
      if (!escenas.empty()) {
        const std::string escena = escenas.front();
        escenas.pop_front();
        SceneLoadResult cargada = loadSceneFile(world, assets / "scenes" / (escena + ".json"));
        alcance.errores.insert(alcance.errores.end(), cargada.errors.begin(), cargada.errors.end());
        for (GameObject* raiz : cargada.roots) visitar(*raiz, visitar);
        for (GameObject* raiz : cargada.roots) world.discardDetached(*raiz);
        continue;
      }
      const std::string plantilla = plantillas.front();
      plantillas.pop_front();
      if (GameObject* raiz = world.service<AssetStore>().loadTemplate(plantilla, alcance.errores))
        visitar(*raiz, visitar);
    }
    return alcance;
  }
};

TEST_F(ContentCoverageTest, EveryGameComponentTypeIsInAReachedSceneOrTemplate) {
  World world(opciones());
  world.log().setConsole(false);
  std::string error;
  const std::string inicio = startSceneName(world, error);
  ASSERT_FALSE(inicio.empty()) << error;
  const Alcance alcance = recorrer(world, inicio);
  EXPECT_TRUE(alcance.errores.empty()) << ::testing::PrintToString(alcance.errores);
  // The walk itself must see the flow and the hero options, or it proves nothing.
  for (const char* escena : {"MenuPrincipal", "EscenaSeleccionJugador", "Zona1", "Zona6", "Final", "Creditos"})
    EXPECT_TRUE(alcance.escenas.count(escena)) << escena;
  EXPECT_TRUE(alcance.plantillas.count("templates/heroes/Equipo.json"));

  std::vector<std::string> faltan;
  int delJuego = 0;
  for (const std::string& nombre : ComponentRegistry::instance().names()) {
    const TypeInfo* type = ComponentRegistry::instance().find(nombre);
    if (!type || !registradoPorElJuego(*type)) continue;
    ++delJuego;
    if (!alcance.tipos.count(nombre) && !kFueraDelContenido.count(nombre)) faltan.push_back(nombre);
  }
  EXPECT_GT(delJuego, 100) << "the game's types are told apart by their source folder";
  EXPECT_TRUE(faltan.empty()) << "component types of the game that no reached scene or template uses: "
                              << ::testing::PrintToString(faltan);
}

}  // namespace
}  // namespace savia::e2e
