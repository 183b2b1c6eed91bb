// Animation controllers.
#include "fuzz_support.h"
#include "platform/animation/animator_controller.h"

// Loads the input through a scratch file into the shared world; a load error is an accepted
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  savia::AnimatorController::loadAsset(savia::fuzz::world(), savia::fuzz::scratchFile(data, size, "controlador.json"), error);
  return 0;
}
