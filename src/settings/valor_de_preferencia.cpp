#include "settings/valor_de_preferencia.h"

#include <fmt/format.h>

#include "platform/prefs/prefs.h"

namespace savia {

SAVIA_REGISTER(ValorDePreferencia)

std::string ValorDePreferencia::TextoDe(int valor) const {
  if (valor >= 0 && static_cast<std::size_t>(valor) < etiquetas.size()) return etiquetas[static_cast<std::size_t>(valor)];
  return fmt::format("{}", valor);
}

void ValorDePreferencia::start() {
  if (!texto) world().log().warning("ValorDePreferencia de \"{0}\": falta el texto donde mostrar \"{1}\"", gameObject().name(), clave);
  mostrar();
}

// The panel's buttons store the new value at once; reading it every frame
// keeps the text right whoever changed it.
void ValorDePreferencia::update() { mostrar(); }

void ValorDePreferencia::mostrar() {
  UiText* t = texto.get();
  if (!t || clave.empty()) return;
  std::string nuevo = TextoDe(world().service<PrefsService>().getInt(clave, valorPorDefecto));
  if (t->text != nuevo) t->text = std::move(nuevo);
}

}  // namespace savia
