// Input action files.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/input/actions.h"

// Parses the input from memory as an action asset; collected errors are dropped, since rejecting
// input is normal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  savia::InputActionAsset::parse(savia::fuzz::text(data, size), "acciones.json", errors);
  return 0;
}
