#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace savia {

// OpenAL Soft output. Voices (AL sources) are pooled; when none is free the
// oldest non-looping one is taken over, and a sound left without a voice
// goes on silently (its time still runs in the service).
class OpenALBackend final : public AudioBackend {
 public:
  // The default output device; null with `error` set when there is none.
  static std::unique_ptr<OpenALBackend> openDevice(std::string& error, int maxVoices = 256);
  // A loopback device (ALC_SOFT_loopback): renders on demand with
  // renderLoopback(), no sound card needed. Null when unavailable.
  static std::unique_ptr<OpenALBackend> openLoopback(int sampleRate, std::string& error, int maxVoices = 256);
  static bool loopbackAvailable();

  ~OpenALBackend() override;
  std::string name() const override { return loopback_ ? "openal-loopback" : "openal"; }
  void sync(const ListenerState& listener, const std::vector<VoiceRequest>& sounds) override;
  int voiceCount() const override;
  int maxVoices() const override { return maxVoices_; }

  // Loopback only: renders `frames` stereo 16-bit frames into `out`
  // (interleaved, resized to frames × 2).
  bool renderLoopback(int frames, std::vector<std::int16_t>& out);
  int sampleRate() const { return sampleRate_; }

 private:
  struct Device;
  struct Voice {
    unsigned source = 0;
    std::uint64_t soundId = 0;  // 0: free
    std::uint32_t seek = 0;
    std::uint64_t startSerial = 0;
    bool loop = false;
    bool playing = false;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };
  OpenALBackend() = default;
  bool makeCurrent();
  unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
  Voice* acquireVoice();
  void release(Voice& v);
  void apply(Voice& v, const VoiceRequest& r, bool fresh);
  void dropUnusedBuffers();

  std::unique_ptr<Device> device_;
  bool loopback_ = false;
  int sampleRate_ = 0;
  int maxVoices_ = 256;
  std::uint64_t serial_ = 0;
  std::vector<Voice> voices_;
  std::map<const AudioClip*, Buffer> buffers_;
  std::map<std::uint64_t, std::size_t> bySound_;  // sound id -> voice index
  std::set<std::uint64_t> voiceless_;  // sounds that lost or never had a voice: no stealing for them
  std::uint64_t frames_ = 0;
};

}  // namespace savia
