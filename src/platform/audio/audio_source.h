#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/data/asset.h"
#include "platform/data/codecs.h"

namespace savia {

class GameObject;
class World;

// Plays clips from its object. Playback time runs on scaled game time, so a
// game paused with time scale 0 freezes its sounds; `ignoreTimeScale` makes a
// source (menu sounds) run on unscaled time instead. Positions advance at the
// start of each frame by that frame's time, with or without a sound device,
// so everything timed on a clip's length behaves the same headless.
//
// With `playOnAwake` the clip starts each time the source is enabled (the
// flag is read at the start of the next frame, so a component may still turn
// it off when it wakes up). Disabling the source or its object stops it.
class AudioSource : public Component {
  SAVIA_COMPONENT(AudioSource)
 public:
  SAVIA_FIELD(Asset<AudioClip>, clip);
  SAVIA_FIELD_IN(atLeast(0), float, volume) = 1;       // 0..1
  SAVIA_FIELD(float, pitch) = 1;         // playback rate; also shortens the sound
  SAVIA_FIELD(bool, loop) = false;
  SAVIA_FIELD(bool, playOnAwake) = true;
  SAVIA_FIELD(bool, mute) = false;
  SAVIA_FIELD(float, spatialBlend) = 0;  // 0: flat (2D); 1: positioned at the object (3D)
  SAVIA_FIELD_IN(atLeast(0), float, minDistance) = 1;  // 3D: full volume within this distance
  SAVIA_FIELD_IN(atLeast(0), float, maxDistance) = 500; // 3D: no further attenuation past this distance
  SAVIA_FIELD(bool, ignoreTimeScale) = false;

  // Plays `clip` from the start (restarts it when already playing).
  void play();
  // Plays a clip once on top of whatever the source plays, at volume ×
  // volumeScale; loop and time do not apply to it. stop() ends it too.
  void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);
  void stop();
  void pause();
  void unPause();
  // True while the clip or a one-shot sound plays (paused counts as not
  // playing), or when playOnAwake will start it at the start of next frame.
  bool isPlaying() const;
  bool isPaused() const;
  // Position in the clip, seconds (0 when stopped).
  float time() const;
  void setTime(float seconds);

  // A new object named `name` at `position` with a 3D source that plays the
  // clip at `volume`. The caller owns the object; with `destroyAfterEnd` >= 0
  // it is destroyed that many (game) seconds after the clip's length instead.
  static GameObject& playClipAtPoint(World& world, const Asset<AudioClip>& clip, const glm::vec3& position,
                                     float volume = 1, const std::string& name = "One shot audio",
                                     float destroyAfterEnd = -1);

  // For the AudioService and its backends ------------------------------------
  struct Playback {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    bool loop = false;
    std::uint64_t id = 0;     // unique for each start; a new id is a new sound
    std::uint32_t seek = 0;   // bumped when the position jumps
  };
  const Playback* mainPlayback() const { return main_ ? &*main_ : nullptr; }
  const std::vector<Playback>& oneShots() const { return oneShots_; }
  bool paused() const { return paused_; }
  // Moves every sound forward by `seconds` of playback (pitch applied by the
  // caller); ends the ones that run out. Also starts a pending playOnAwake.
  void advance(double seconds);
  void startPendingAutoPlay();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bool canPlay(const char* what);
  std::uint64_t nextId();
  void unregister();

  std::optional<Playback> main_;
  std::vector<Playback> oneShots_;
  bool paused_ = false;
  bool pendingAutoPlay_ = false;
  bool registered_ = false;
  bool warnedInactive_ = false;
};

}  // namespace savia
