// The preferences file: read, then written back.
#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

// Opens preferences on the folder holding the input, then raises one integer so that the save
// follows a change to the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = savia::fuzz::scratchFile(data, size, "prefs.json");
  savia::Log log;
  log.setConsole(false);
  log.setCapture(false);
  savia::Prefs prefs(file.parent_path(), log);
  prefs.setInt("Fuzz", prefs.getInt("Fuzz", 0) + 1);
  prefs.save();
  return 0;
}
