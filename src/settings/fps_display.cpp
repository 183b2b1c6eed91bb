#include "settings/fps_display.h"

#include <cmath>

namespace savia {

SAVIA_REGISTER(FPSDisplay)

void FPSDisplay::update() {
  ++frames;
  timer += world().time().unscaledDeltaTime;
  // An interval of 0 or below shows each frame's own rate; a stretch of no
  // time at all has no rate yet, so it keeps counting.
  if (timer < updateInterval || !(timer > 0)) return;
  fps = static_cast<float>(frames) / timer;
  // The default rounding mode takes a half to the even neighbour (29.5 → 30, 30.5 → 30).
  fpsText = "FPS: " + std::to_string(static_cast<long>(std::nearbyint(fps)));
  if (UiText* texto = fpsUIText.get()) texto->text = fpsText;
  timer = 0;
  frames = 0;
}

void FPSDisplay::lateUpdate() {
  // The immediate-mode label lasts one frame, so it is drawn again every frame.
  if (fpsUIText) return;
  world().service<UiService>().label(kRectanguloEtiqueta, fpsText, kTamanoEtiqueta, Color{0, 1, 0, 1});
}

}  // namespace savia
