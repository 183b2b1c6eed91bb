#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Shows a stored setting on the settings panel, so a player sees what the
// "-" and "+" or a toggle just did: the integer under `clave` (or
// `valorPorDefecto` while it is not stored) picks its entry of `etiquetas`;
// a value without an entry is shown as the number itself.
class ValorDePreferencia : public Component {
  SAVIA_COMPONENT(ValorDePreferencia)
 public:
  SAVIA_FIELD(Handle<UiText>, texto);
  SAVIA_FIELD(std::string, clave);
  SAVIA_FIELD(int, valorPorDefecto) = 0;
  SAVIA_FIELD(std::vector<std::string>, etiquetas);

  // The text for a stored value: its label, else the number.
  std::string TextoDe(int valor) const;

  void start() override;
  void update() override;

 private:
  void mostrar();
};

}  // namespace savia
