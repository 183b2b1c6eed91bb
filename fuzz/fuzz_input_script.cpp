// Input scripts and recorded sessions.
#include "fuzz_support.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  savia::parseInputScript(savia::fuzz::text(data, size), "guion.json");
  return 0;
}
