/*
 * Loads scene and template data without stepping a frame and gathers each problem as a line of
 * text in one CheckReport passed along by reference. runCheck builds the headless world and prints
 * the result, while checkAssets picks a single scene or the whole assets tree. A scene goes
 * through checkScene, which hands its loaded roots to checkSelectors, and that in turn loads each
 * battle scene a selector names. Loaded roots stay detached from the world, and the function that
 * loaded them discards them after their last use.
 */
#include "app/check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/runner.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/scene/scene_service.h"
#include "player/aparicion_jugador_elegido.h"
#include "player/selector_de_jugador.h"

namespace savia {
namespace {

namespace fs = std::filesystem;

// The .json files under `dir`, as paths relative to `base`, sorted so the
// report reads the same on every machine.
std::vector<std::string> jsonFilesUnder(const fs::path& base, const fs::path& dir) {
  // Filesystem errors come back through ec instead of as exceptions. A folder that does not exist
  // gives an empty list, and an error while stepping ends the walk with the files found so far.
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(base).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// Calls `visit` on `object` and every object below it.
template <class F>
void forEachInTree(GameObject& object, const F& visit) {
  visit(object);
  for (Transform* child : object.transform().children()) forEachInTree(child->gameObject(), visit);
}

// What a battle scene needs for the selector to spawn the chosen hero in it:
// exactly one spawn point named `punto`, and the spawn of a battle entered
// without the selector. Returns the problem, or "" when the scene is fit.
std::string battleSceneProblem(World& world, const fs::path& file, const std::string& punto) {
  // The returned text becomes one report line for the selector entry, so only the first load error
  // is quoted.
  SceneLoadResult loaded = loadSceneFile(world, file);
  if (!loaded.ok)
    return "it does not load: " + (loaded.errors.empty() ? std::string("no reason given") : loaded.errors.front());
  int puntos = 0;
  bool aparicion = false;
  for (GameObject* root : loaded.roots)
    forEachInTree(*root, [&](GameObject& o) {
      if (o.name() == punto) ++puntos;
      if (o.getComponent<AparicionJugadorElegido>()) aparicion = true;
    });
  // The trees go before either return below, because from here on only the count and the flag are
  // needed.
  for (GameObject* root : loaded.roots) world.discardDetached(*root);
  if (puntos != 1)
    return fmt::format("it holds {} objects named \"{}\" (the spawn point), it needs exactly one", puntos, punto);
  if (!aparicion) return "it has no \"AparicionJugadorElegido\", so a restart or a direct load spawns no hero";
  return "";
}

// Every zone entry of each hero selector among `roots` must name a battle
// scene the selector can spawn the chosen hero in.
void checkSelectors(World& world, const fs::path& file, const std::vector<GameObject*>& roots, CheckReport& report) {
  // These pointers reach into the caller's trees, so the roots must outlive this whole function,
  // including the battle scenes it loads meanwhile.
  std::vector<SelectorDeJugador*> selectors;
  for (GameObject* root : roots)
    forEachInTree(*root, [&](GameObject& o) {
      for (SelectorDeJugador* s : o.getComponents<SelectorDeJugador>()) selectors.push_back(s);
    });
  for (SelectorDeJugador* selector : selectors)
    for (std::size_t i = 0; i < selector->escenasFinales.size(); ++i) {
      const std::string& escena = selector->escenasFinales[i];
      // The index counts from 0 and the zone from 1: the third entry is reported as
      // escenasFinales[2] (zone 3).
      const std::string where = fmt::format("{}: \"SelectorDeJugador\" on \"{}\": escenasFinales[{}] (zone {}) \"{}\"",
                                            file.generic_string(), selector->gameObject().name(), i, i + 1, escena);
      auto battle = world.service<SceneService>().resolveScene(escena);
      // An empty entry is an error whatever resolveScene makes of it, hence the separate test.
      if (escena.empty() || !battle) {
        report.errors.push_back(where + ": no such scene");
        continue;
      }
      // A battle scene is loaded anew for each entry that names it, since the spawn point's name
      // belongs to the selector and may differ between two of them.
      if (std::string problem = battleSceneProblem(world, *battle, selector->nombrePuntoAparicion); !problem.empty())
        report.errors.push_back(fmt::format("{}: {}", where, problem));
    }
}

// Selectors are checked even when the scene had load errors, over whatever roots came back, and
// before those roots are discarded. The scene's own load errors follow the selectors' in the
// report. Battle scenes opened on the way do not add to the scene count.
void checkScene(World& world, const fs::path& file, CheckReport& report) {
  ++report.scenes;
  SceneLoadResult loaded = loadSceneFile(world, file);
  checkSelectors(world, file, loaded.roots, report);
  for (GameObject* root : loaded.roots) world.discardDetached(*root);
  report.errors.insert(report.errors.end(), loaded.errors.begin(), loaded.errors.end());
}

}  // namespace

CheckReport checkAssets(World& world, const std::string& target) {
  CheckReport report;
  const fs::path root = world.service<AssetStore>().root();
  if (target != "all") {
    auto file = world.service<SceneService>().resolveScene(target);
    if (!file)
      report.errors.push_back(fmt::format("the scene \"{}\" does not exist in {}", target, (root / "scenes").string()));
    else
      checkScene(world, *file, report);
    return report;
  }
  for (const std::string& scene : jsonFilesUnder(root, root / "scenes")) checkScene(world, root / scene, report);
  // Template paths stay relative to the assets root, unlike the scene paths above, which are
  // joined to it again. loadTemplate appends its errors straight to the report.
  for (const std::string& relative : jsonFilesUnder(root, root / "templates")) {
    ++report.templates;
    world.service<AssetStore>().loadTemplate(relative, report.errors);
  }
  return report;
}

int runCheck(const CommandLine& cl) {
  WorldOptions options;
  options.assetsDir = cl.assetsDir;
  options.prefsDir = cl.prefsDir;
  options.headless = true;
  World world(options);
  // A log file that cannot be opened ends the run with its own exit code before anything is
  // checked.
  if (int rc = openLogFile(world, cl); rc != kExitOk) return rc;
  const CheckReport report = checkAssets(world, cl.check);
  for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
  std::printf("Revisión de datos: escenas %d, plantillas %d, errores %zu\n", report.scenes, report.templates,
              report.errors.size());
  return report.errors.empty() ? kExitOk : kExitCheckFailed;
}

}  // namespace savia
