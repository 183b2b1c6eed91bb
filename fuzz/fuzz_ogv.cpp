// Ogg Theora clips (the video player's decoder), every frame decoded and
// converted.
#include <string>

#include "fuzz_support.h"
#include "platform/video/theora_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  savia::TheoraDecoder decoder;
  std::string error;
  if (!decoder.open(savia::fuzz::scratchFile(data, size, "video.ogv"), error)) return 0;
  savia::VideoFrame frame;
  while (decoder.advance(error)) decoder.picture(frame);
  decoder.rewind(error);
  return 0;
}
