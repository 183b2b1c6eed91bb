#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Frames-per-second counter over `updateInterval` seconds of unscaled time,
// shown in `fpsUIText` or, without one, as a green label at the top left.
class FPSDisplay : public Component {
  SAVIA_COMPONENT(FPSDisplay)
 public:
  static constexpr GuiRect kRectanguloEtiqueta{10, 10, 200, 50};
  static constexpr int kTamanoEtiqueta = 30;

  SAVIA_FIELD(float, updateInterval) = 2;
  SAVIA_STATE(float, timer) = 0;
  SAVIA_STATE(int, frames) = 0;
  SAVIA_STATE(float, fps) = 0;
  SAVIA_STATE(std::string, fpsText);
  SAVIA_FIELD(Handle<UiText>, fpsUIText);

  void update() override;
  void lateUpdate() override;
};

}  // namespace savia
