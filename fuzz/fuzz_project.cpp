// The project file (layers, start scene).
#include "fuzz_support.h"
#include "platform/data/project_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  savia::loadProjectSettings(savia::fuzz::world(), savia::fuzz::scratchFile(data, size, "project.json"));
  return 0;
}
