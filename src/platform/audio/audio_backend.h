#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace savia {

class AudioClip;

// One sound that should be audible this frame, as the AudioService sees it.
// The service owns the timing; a backend only mirrors these onto voices.
struct VoiceRequest {
  std::uint64_t id = 0;  // a new id is a new sound (restart included)
  std::uint32_t seek = 0;
  std::shared_ptr<const AudioClip> clip;
  double position = 0;  // seconds into the clip
  float gain = 1;
  float rate = 1;       // pitch × time scale; 0 freezes the voice
  bool loop = false;
  bool paused = false;
  bool positional = false;
  glm::vec3 worldPosition{0};
  float minDistance = 1;
  float maxDistance = 500;
};

struct ListenerState {
  glm::vec3 position{0};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 up{0, 1, 0};
  float gain = 1;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;
  // Called once per frame (after lateUpdate) with every live sound.
  virtual void sync(const ListenerState& listener, const std::vector<VoiceRequest>& sounds) = 0;
  // False when nothing is ever heard, so the service need not describe sounds.
  virtual bool audible() const { return true; }
  // Sounds that currently own a hardware voice.
  virtual int voiceCount() const { return 0; }
  virtual int maxVoices() const { return 0; }
};

// Headless and no-device output: the service still keeps time.
class SilentAudioBackend final : public AudioBackend {
 public:
  std::string name() const override { return "silent"; }
  void sync(const ListenerState&, const std::vector<VoiceRequest>&) override {}
  bool audible() const override { return false; }
};

}  // namespace savia
