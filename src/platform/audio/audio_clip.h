#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace savia {

class World;

// A decoded sound: interleaved signed 16-bit samples. Loaded as an asset
// from WAV (PCM 8 or 16 bit, any rate, 1 or 2 channels) or OGG Vorbis.
class AudioClip {
 public:
  static std::shared_ptr<AudioClip> loadAsset(World& world, const std::filesystem::path& file, std::string& error);
  // Decodes by content (RIFF/WAVE or OggS); `name` names the source in errors.
  static std::shared_ptr<AudioClip> decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                           std::string& error);
  static std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::string& error);
  static std::shared_ptr<AudioClip> decodeOgg(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::string& error);
  // A clip made in code (generated tones, tests). Null when the shape is bad.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> interleaved);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return channels_ ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
  double lengthSeconds() const { return sampleRate_ ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
  float length() const { return static_cast<float>(lengthSeconds()); }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<std::int16_t> samples_;
};

// Writes a 16-bit PCM WAV file (for tools and tests). False with `error` set
// when it cannot be written.
bool writeWavFile(const std::filesystem::path& file, int sampleRate, int channels,
                  std::span<const std::int16_t> interleaved, std::string& error);
// The bytes of such a file, optionally as 8-bit PCM.
std::vector<std::uint8_t> encodeWav(int sampleRate, int channels, std::span<const std::int16_t> interleaved,
                                    int bitsPerSample = 16);

}  // namespace savia
