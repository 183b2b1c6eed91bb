/*
 * Runs in two phases driven by update: a wait counted in timer, then a fade counted in fadeTimer,
 * with loaded and isFading choosing between them. The freeze made in start lasts until levantar,
 * which runs once, undoes it and hands over to fundir.
 */
#include "flow/scene_asset_preloader.h"

#include <algorithm>

namespace savia {

SAVIA_REGISTER(SceneAssetPreloader)

namespace {

void fijarOpacidad(UiImage& imagen, float alfa) {
  Color c = imagen.color;
  c.a = alfa;
  imagen.color = c;
}

}  // namespace

void SceneAssetPreloader::start() {
  world().setTimeScale(0);
  allAudioSources.clear();
  for (AudioSource* fuente : world().findObjectsOfType<AudioSource>(false)) {
    fuente->pause();
    allAudioSources.push_back(handleOf(fuente));
  }
  if (!loadingImages.empty()) {
    const int elegida = world().random().range(0, static_cast<int>(loadingImages.size()));
    activeImage = loadingImages[static_cast<std::size_t>(elegida)];
    if (UiImage* imagen = activeImage.get()) {
      imagen->gameObject().setActive(true);
      fijarOpacidad(*imagen, 1);
    }
  }
}

void SceneAssetPreloader::update() {
  if (!loaded) {
    // Unscaled time is needed: start set the time scale to 0, so scaled time would never reach
    // loadDelay.
    timer += world().time().unscaledDeltaTime;
    if (timer >= loadDelay) levantar();
    return;
  }
  if (isFading) fundir();
}

void SceneAssetPreloader::levantar() {
  loaded = true;
  world().setTimeScale(1);
  for (auto& h : allAudioSources)
    if (AudioSource* fuente = h.get()) fuente->unPause();
  fadeTimer = 0;
  isFading = true;
  if (VideoPlayer* video = optionalVideoToPlay.get()) {
    if (video->isPrepared()) {
      video->play();
    } else {
      // Connected before prepare is called, so the completion cannot be missed.
      video->prepareCompleted.connect(lifeToken(), [](VideoPlayer& v) { v.play(); });
      video->prepare();
    }
  }
}

void SceneAssetPreloader::fundir() {
  UiImage* imagen = activeImage.get();
  if (!imagen) return;
  fadeTimer += world().time().unscaledDeltaTime;
  // A fade of no length is over at once rather than a division by zero.
  const float avance = fadeDuration > 0 ? std::clamp(fadeTimer / fadeDuration, 0.f, 1.f) : 1.f;
  // With fadeDuration 1.5 and fadeTimer 0.75, avance is 0.5 and so is the opacity.
  fijarOpacidad(*imagen, 1 - avance);
  if (avance >= 1) {
    imagen->gameObject().setActive(false);
    isFading = false;
  }
}

}  // namespace savia
