#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/render/video_player.h"
#include "platform/ui/ui.h"

namespace savia {

// A loading cover over the first seconds of a scene: it stops time and
// pauses the sound playing at its first frame, shows one of its images at
// random, and after loadDelay real seconds resumes both (and starts the
// optional video) while the image fades out over fadeDuration real seconds.
class SceneAssetPreloader : public Component {
  SAVIA_COMPONENT(SceneAssetPreloader)
 public:
  SAVIA_FIELD(float, loadDelay) = 12;  // real seconds
  SAVIA_FIELD(Handle<VideoPlayer>, optionalVideoToPlay);
  SAVIA_FIELD(std::vector<Handle<UiImage>>, loadingImages);
  SAVIA_FIELD(float, fadeDuration) = 1.5f;  // real seconds; 0 or less hides at once
  SAVIA_STATE(float, timer) = 0;
  SAVIA_STATE(float, fadeTimer) = 0;
  SAVIA_STATE(bool, loaded) = false;
  SAVIA_STATE(bool, isFading) = false;
  SAVIA_STATE(Handle<UiImage>, activeImage);
  // The sources paused by the cover, resumed when it lifts.
  SAVIA_STATE(std::vector<Handle<AudioSource>>, allAudioSources);

  void start() override;
  void update() override;

 private:
  void levantar();
  void fundir();
};

}  // namespace savia
