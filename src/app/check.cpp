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

namespace savia {
namespace {

namespace fs = std::filesystem;

// The .json files under `dir`, as paths relative to `base`, sorted so the
// report reads the same on every machine.
std::vector<std::string> jsonFilesUnder(const fs::path& base, const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(base).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

void checkScene(World& world, const fs::path& file, CheckReport& report) {
  ++report.scenes;
  SceneLoadResult loaded = loadSceneFile(world, file);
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
  if (int rc = openLogFile(world, cl); rc != kExitOk) return rc;
  const CheckReport report = checkAssets(world, cl.check);
  for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
  std::printf("Revisión de datos: escenas %d, plantillas %d, errores %zu\n", report.scenes, report.templates,
              report.errors.size());
  return report.errors.empty() ? kExitOk : kExitCheckFailed;
}

}  // namespace savia
