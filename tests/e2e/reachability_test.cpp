// Every scene the start scene leads to, through the scene names its
// components hold (and theirs, and so on), loads and runs a few frames
// without an error.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "app/dump.h"
#include "e2e/e2e_support.h"
#include "platform/engine.h"
#include "platform/scene/start_scene.h"

namespace savia::e2e {
namespace {

// The fields of the flow's components that name a scene to go to.
const std::set<std::string> kCamposDeEscena = {
    "targetSceneName",       "sceneNameToLoad",   "escenaRetroceso",       "nombreEscenaACargar",
    "nombreDeLaEscenaDestino", "nombreEscenaDestino", "sceneToLoad",         "nextScene",
    "nombreEscenaSeleccionJugador", "nombreEscenaPrincipal", "nombreEscenaFinal", "escenasFinales",
    "nombreEscenaMenuPrincipal"};

void nombresDeEscena(const nlohmann::json& valor, std::vector<std::string>& out) {
  if (valor.is_string() && !valor.get<std::string>().empty()) out.push_back(valor.get<std::string>());
  if (valor.is_array())
    for (const auto& v : valor) nombresDeEscena(v, out);
}

std::string errores(const Log& log) {
  std::string out;
  for (const LogLine& l : log.captured())
    if (l.level == LogLevel::Error) out += l.text + "\n";
  return out;
}

class ReachabilityTest : public E2eTest {
 public:
  WorldOptions opciones() {
    WorldOptions o;
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.prefsDir = dir() / "prefs";
    return o;
  }
};

TEST_F(ReachabilityTest, EverySceneNamedFromTheStartSceneLoadsWithoutError) {
  std::string error;
  const std::string inicio = startSceneName(World(opciones()), error);
  ASSERT_EQ(inicio, "Intro") << error;

  std::deque<std::string> pendientes{inicio};
  std::set<std::string> vistas{inicio};
  while (!pendientes.empty()) {
    const std::string escena = pendientes.front();
    pendientes.pop_front();
    SCOPED_TRACE(escena);
    World world(opciones());
    world.log().setConsole(false);
    EXPECT_TRUE(world.service<SceneService>().loadSceneNow(escena)) << errores(world.log());
    // A few frames: what the scene's components find missing at start shows too.
    for (int i = 0; i < 3; ++i) world.step(0.05f);
    EXPECT_EQ(errores(world.log()), "");
    const nlohmann::json dump = dumpWorld(world);
    for (const auto& objeto : dump["objects"])
      for (const auto& componente : objeto["components"])
        for (const auto& [campo, valor] : componente["fields"].items()) {
          if (!kCamposDeEscena.count(campo)) continue;
          std::vector<std::string> nombres;
          nombresDeEscena(valor, nombres);
          for (const std::string& n : nombres)
            if (vistas.insert(n).second) pendientes.push_back(n);
        }
  }
  for (const char* escena : {"Intro", "Portada", "MenuPrincipal", "Creditos", "EscenaSeleccionJugador", "Zona1", "Zona2",
                             "Zona3", "Zona4", "Zona5", "Zona6", "Final"})
    EXPECT_TRUE(vistas.count(escena)) << escena << " is reached from the start scene";
}

}  // namespace
}  // namespace savia::e2e
