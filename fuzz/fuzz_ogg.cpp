// OGG Vorbis sounds.
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/audio/audio_clip.h"

// Decodes the input bytes in place, without a scratch file, and drops both result and error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  savia::AudioClip::decodeOgg(std::span<const std::uint8_t>(data, size), "sonido.ogg", error);
  return 0;
}
