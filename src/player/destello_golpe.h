#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

class AudioSource;

// What the player sees and hears when the hero under control is hit: a red
// flash over the whole screen that fades out, and a thud. Made in code by
// the character switching, so no level has to carry it.
class DestelloGolpe {
 public:
  static constexpr float kOpacidad = 0.35f;  // at the hit
  static constexpr float kDuracion = 0.35f;  // seconds to fade out (game time)
  static constexpr const char* kSonido = "sounds/golpe.wav";
  static constexpr float kVolumen = 0.8f;

  // Builds the (hidden) flash in the world, once.
  void crear(World& world);
  // A hit: full flash and the sound.
  void golpe();
  // Fades the flash; call every frame with its duration.
  void actualizar(float dt);
  float opacidad() const { return opacidad_; }
  GameObject* objeto() const { return objeto_.get(); }

 private:
  void pintar();

  Handle<GameObject> objeto_;
  Handle<UiImage> imagen_;
  Handle<AudioSource> sonido_;
  Asset<AudioClip> clip_;
  float opacidad_ = 0;
};

}  // namespace savia
