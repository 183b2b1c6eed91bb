#include "waves/dynamic_music.h"

#include "waves/fundido_volumen.h"

namespace savia {

SAVIA_REGISTER(DynamicMusic)

void DynamicMusic::start() {
  targetLayer = world().layers().find(targetLayerName).value_or(-1);
  if (AudioSource* calma = calmMusic.get()) {
    calma->loop = true;
    calma->volume = maxVolumeCalm;
    calma->play();
  }
  if (AudioSource* intensa = intenseMusic.get()) {
    intensa->loop = true;
    intensa->volume = 0;
    intensa->play();
  }
}

void DynamicMusic::update() {
  // The engine keeps the per-layer count of active objects, so no walk over
  // the scene is needed; an unknown layer never counts anything.
  isIntense = targetLayer >= 0 && world().activeCountOnLayer(targetLayer) > 0;
  const float paso = transitionSpeed * world().time().deltaTime;
  if (AudioSource* calma = calmMusic.get())
    calma->volume = acercarVolumen(calma->volume, isIntense ? 0 : maxVolumeCalm, paso);
  if (AudioSource* intensa = intenseMusic.get())
    intensa->volume = acercarVolumen(intensa->volume, isIntense ? maxVolumeIntense : 0, paso);
}

}  // namespace savia
