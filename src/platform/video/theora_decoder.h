#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace savia {

// One picture of a clip: RGBA8 (opaque), rows top first, the clip's picture
// size.
struct VideoFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  long index = -1;   // frame number from 0
  double time = 0;   // seconds from the clip's start at which it shows
};

// Reads the first Theora stream of an Ogg file frame by frame, from the disk
// as it goes (other streams, such as sound, are skipped). Decoding and the
// colour conversion are apart, so catching up to a time costs no
// conversion of the frames passed over. Every error names the file.
class TheoraDecoder {
 public:
  TheoraDecoder();
  ~TheoraDecoder();
  TheoraDecoder(const TheoraDecoder&) = delete;
  TheoraDecoder& operator=(const TheoraDecoder&) = delete;

  // Opens the file and reads the stream's headers and its length. False with
  // `error` set when it is missing, unreadable, not Ogg, holds no Theora
  // stream or its headers are damaged.
  bool open(const std::filesystem::path& file, std::string& error);
  bool isOpen() const;

  int width() const;   // of the picture, not the padded coded frame
  int height() const;
  double framesPerSecond() const;
  // From the last frame's position in the file; 0 when the file does not say.
  double lengthSeconds() const;

  // Decodes the next frame. False at the end of the stream (`error` empty)
  // or when the stream is damaged (`error` set; nothing more is decoded).
  bool advance(std::string& error);
  long frameIndex() const;  // of the frame decoded last; -1 before the first
  double frameTime() const { return frameIndex() < 0 ? 0 : static_cast<double>(frameIndex()) / framesPerSecond(); }
  // The frame decoded last, converted; false before the first one.
  bool picture(VideoFrame& out) const;

  // Back to before the first frame (the file is read again).
  bool rewind(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace savia
