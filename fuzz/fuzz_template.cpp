// Template files (read from a file, as the asset store does).
#include "fuzz_support.h"
#include "platform/data/scene_loader.h"
#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  savia::World& world = savia::fuzz::world();
  savia::TemplateLoadResult r = savia::loadTemplateFile(world, savia::fuzz::scratchFile(data, size, "plantilla.json"));
  if (r.root) world.discardDetached(*r.root);
  return 0;
}
