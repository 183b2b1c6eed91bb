/*
 * Builds notices out of ordinary UI objects at run time. Both entry points finish the same way:
 * they size a rect, then put a dark image and the text on that one object. sobreTexto hangs its
 * line under an existing text's object, while temporal makes a canvas of its own and schedules its
 * removal.
 */
#include "revival/aviso_en_pantalla.h"

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

namespace {

void fondoDetras(GameObject& o) {
  // An image already on the object is kept, so repeated calls never stack panels.
  if (o.getComponent<UiImage>()) return;
  auto& fondo = o.addComponent<UiImage>();
  fondo.color = AvisoEnPantalla::kFondo;
  fondo.raycastTarget = false;
}

UiText& texto(GameObject& o, const std::string& linea, int tamano) {
  auto& t = o.addComponent<UiText>();
  t.text = linea;
  t.fontSize = tamano;
  t.color = Color::white();
  t.alignment = UiTextAnchor::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

}  // namespace

GameObject* AvisoEnPantalla::sobreTexto(UiText& cuenta, const std::string& linea) {
  GameObject& dueno = cuenta.gameObject();
  fondoDetras(dueno);
  const UiRect* propio = dueno.getComponent<UiRect>();
  const glm::vec2 tamano = propio ? propio->sizeDelta : glm::vec2(520, 32);
  GameObject& aviso = dueno.world().createObject("AvisoCaido", &dueno.transform());
  auto& rect = aviso.addComponent<UiRect>();
  rect.sizeDelta = tamano;
  // One panel height plus a gap of 4: the fallback height of 32 gives 36.
  rect.anchoredPosition = {0, tamano.y + 4};
  fondoDetras(aviso);
  texto(aviso, linea, cuenta.fontSize);
  return &aviso;
}

GameObject* AvisoEnPantalla::temporal(World& world, const std::string& linea) {
  GameObject& aviso = world.createObject("AvisoHeroe");
  auto& lienzo = aviso.addComponent<UiCanvas>();
  lienzo.sortingOrder = 30;
  lienzo.referenceResolution = {1280, 720};
  lienzo.matchWidthOrHeight = 0.5f;
  GameObject& panel = world.createObject("Texto", &aviso.transform());
  auto& rect = panel.addComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = {0.5f, 1};
  rect.anchoredPosition = {0, -120};
  rect.sizeDelta = {560, 44};
  fondoDetras(panel);
  texto(panel, linea, kTamanoLetra);
  // The removal is already scheduled here, so callers must not keep the returned pointer beyond
  // kDuracionPerdido.
  world.destroy(aviso, kDuracionPerdido);
  return &aviso;
}

}  // namespace savia
