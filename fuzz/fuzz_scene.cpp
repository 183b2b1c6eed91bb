// Scene files: any text gives a load or a list of errors, never a crash.
#include "fuzz_support.h"
#include "platform/data/scene_loader.h"
#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  savia::World& world = savia::fuzz::world();
  savia::SceneLoadResult r = savia::loadSceneText(world, savia::fuzz::text(data, size), "fuzz.json");
  for (savia::GameObject* root : r.roots) world.discardDetached(*root);
  return 0;
}
