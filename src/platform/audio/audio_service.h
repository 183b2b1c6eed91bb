#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace savia {

class AudioSource;
class GameObject;

// Keeps every playing AudioSource's time (at the start of each frame, by
// that frame's scaled or unscaled time) and hands the sounds to an output
// backend after lateUpdate. A headless world gets the silent backend; a
// windowed one opens the default OpenAL device, or runs silent with one
// warning when there is no sound device.
class AudioService : public Service {
 public:
  explicit AudioService(World& world);
  ~AudioService() override;

  void beginFrame() override;
  void lateFrame() override;

  // The object the listener follows (the main camera's, set by whoever owns
  // the camera). Empty: the listener stays at the origin facing +Z.
  void setListener(Handle<GameObject> listener) { listener_ = listener; }
  GameObject* listener() const { return listener_.get(); }
  void setMasterVolume(float v) { masterVolume_ = v; }
  float masterVolume() const { return masterVolume_; }

  // Replaces the output (tests use the OpenAL loopback device).
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // Live sounds, the clip and one-shot sounds of every source.
  int playingCount() const;
  std::uint64_t nextPlaybackId() { return ++lastId_; }

  void add(AudioSource& s);
  void remove(AudioSource& s);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  Handle<GameObject> listener_;
  float masterVolume_ = 1;
  std::uint64_t lastId_ = 0;
  std::vector<VoiceRequest> requests_;
};

}  // namespace savia
