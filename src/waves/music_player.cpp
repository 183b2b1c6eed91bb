/*
 * At start, looks up the AudioSource on its own object, sets it looping and plays it; without one
 * it reports the misuse with that object and plays nothing.
 */
#include "waves/music_player.h"

#include "platform/audio/audio_source.h"
#include "platform/core/misuse.h"

namespace savia {

SAVIA_REGISTER(MusicPlayer)

namespace {
constexpr MisuseSite kSinFuente{"MusicPlayer sin AudioSource en su objeto",
                                "añade un AudioSource con el clip al mismo objeto"};
}  // namespace

void MusicPlayer::start() {
  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) {
    reportMisuse(world(), kSinFuente, {}, &gameObject());
    return;
  }
  fuente->loop = true;
  fuente->play();
}

}  // namespace savia
