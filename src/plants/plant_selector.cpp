/*
 * Runs the plant table: clicks reach ToggleTablaLogic and SeleccionarYPlantar through listeners
 * added in start, while update advances each entry's recharge and tints its button. A placement
 * needs a ready entry, a template and room under the limit; it then looks for ground, clones the
 * plant, starts the recharge and closes the table. Opening and closing are tied together by
 * scriptsApagados, which holds the components that opening switched off until closing switches
 * them on again.
 */
#include "plants/plant_selector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/ui/ui_service.h"

namespace savia {

SAVIA_REGISTER(PlantSelector)

namespace {

UiImage* imagenDe(const PlantaInfo& planta) {
  UiButton* boton = planta.boton.get();
  return boton ? boton->gameObject().getComponent<UiImage>() : nullptr;
}

Color escalar(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }

Color mezclar(const Color& desde, const Color& hasta, float t) {
  const glm::vec4 v = glm::mix(desde.vec(), hasta.vec(), t);
  return {v.r, v.g, v.b, v.a};
}

// Only the heading of the point counts: the plant stands upright whatever
// the point's pitch or roll.
glm::quat soloGiro(const Transform& punto) {
  const float grados = punto.eulerAngles().y;
  return glm::angleAxis(glm::radians(grados), glm::vec3(0, 1, 0));
}

}  // namespace

void PlantSelector::start() {
  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) fuente = &gameObject().addComponent<AudioSource>();
  fuente->playOnAwake = false;
  fuenteAudio_ = handleOf(fuente);

  if (UiButton* abrir = botonAbrirTabla.get()) abrir->onClick.addListener(lifeToken(), [this] { ToggleTablaLogic(); });

  for (std::size_t i = 0; i < plantas.size(); ++i) {
    UiButton* boton = plantas[i].boton.get();
    if (!boton) continue;
    // Must be read before update tints the image, or a dimmed colour would be kept as the normal
    // one.
    if (UiImage* imagen = imagenDe(plantas[i])) plantas[i].colorOriginal = imagen->color;
    boton->onClick.removeAllListeners();  // the level's own listeners stay
    // Captures the index, not a reference to the entry, so a reallocation of plantas cannot leave
    // the listener dangling; SeleccionarYPlantar checks the range.
    boton->onClick.addListener(lifeToken(), [this, i] { SeleccionarYPlantar(static_cast<int>(i)); });
  }

  MostrarTabla(false);
  // Nothing is switched on here: on a hero driven by a bot its player
  // movement must stay off.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
}

void PlantSelector::ToggleTablaLogic(std::optional<bool> forzarEstado) {
  ensureStarted();  // a set-up run later would hide a table opened now
  // Forcing the state the table already has still runs everything below, the sound included.
  tablaActiva = forzarEstado.value_or(!tablaActiva);
  MostrarTabla(tablaActiva);
  ActivarScripts(!tablaActiva);
  UiService& ui = world().service<UiService>();
  if (tablaActiva) {
    ui.setCursor(CursorLockMode::None, true);  // free, to click the entries
    ReproducirClipAleatorio(sonidosAbrirTabla, volumenAbrir);
    ActualizarContadorPlantas();
  } else {
    ui.setCursor(CursorLockMode::Locked, false);
    ReproducirClipAleatorio(sonidosCerrarTabla, volumenCerrar);
  }
}

void PlantSelector::MostrarTabla(bool visible) {
  if (GameObject* tabla = tablaPlantas.get()) tabla->setActive(visible);
  if (UiText* contador = contadorPlantasTexto.get()) contador->gameObject().setActive(visible);
}

void PlantSelector::ActivarScripts(bool activar) {
  if (activar) {
    for (const Handle<Component>& c : scriptsApagados)
      if (Component* script = c.get()) script->setEnabled(true);
    // Emptied after restoring, so closing an already closed table switches nothing on.
    scriptsApagados.clear();
    return;
  }
  // Only what is on now is switched off and remembered, so a component the
  // level or a bot keeps off stays off when the table closes. Opening an
  // open table finds nothing more to remember and keeps the list.
  for (const auto* lista : {&scriptsMovimiento, &scriptsSalto, &scriptsCamara}) {
    for (const Handle<Component>& c : *lista) {
      Component* script = c.get();
      // A component named in two lists is remembered once, because the second pass finds it
      // already off.
      if (!script || !script->enabled()) continue;
      script->setEnabled(false);
      scriptsApagados.push_back(script->handle());
    }
  }
}

void PlantSelector::SeleccionarYPlantar(int indice) {
  ensureStarted();
  if (indice < 0 || indice >= static_cast<int>(plantas.size())) return;
  PlantaInfo& planta = plantas[static_cast<std::size_t>(indice)];
  Transform* punto = puntoPlanta.get();
  if (!planta.lista() || !punto) return;
  if (!planta.prefabPlanta) {
    // A level fault: say which entry, and leave the table as it is.
    world().log().error("La entrada \"{0}\" de la tabla de plantas de \"{1}\" no tiene planta que colocar",
                        planta.nombre, gameObject().name());
    return;
  }

  // plantasVivas is just the size of the list, so plants destroyed since the last update must be
  // dropped first or they would still take up places.
  OlvidarPlantasDestruidas();
  if (plantasVivas() >= limitePlantasActivas) {
    world().log().info("Límite de plantas alcanzado.");
    return;
  }

  glm::vec3 posicion = punto->position();
  RaycastHit suelo;
  // The ray starts 1 above the point and is 15 long, so it finds ground from 1 above to 14 below
  // it; without a hit the plant goes at the point itself.
  if (world().service<PhysicsService>().raycast(posicion + glm::vec3(0, kAlturaRayo, 0), {0, -1, 0}, suelo, kLargoRayo,
                                                layerSuelo))
    posicion = suelo.point;

  if (GameObject* nueva = world().instantiate(planta.prefabPlanta, posicion, soloGiro(*punto))) {
    nueva->setActive(true);
    plantasInstanciadas.push_back(nueva->handle());
  }
  planta.tiempoRestante = planta.tiempoRecarga;

  ReproducirClipAleatorio(sonidosPlantado, volumenPlantado);
  ActualizarContadorPlantas();
  // Forced closed rather than toggled, so a call made while the table is shut does not open it.
  ToggleTablaLogic(false);
}

void PlantSelector::update() {
  const float dt = world().time().deltaTime;
  for (PlantaInfo& planta : plantas) {
    UiButton* boton = planta.boton.get();
    UiImage* imagen = imagenDe(planta);
    if (planta.lista()) {
      if (imagen) imagen->color = planta.colorOriginal;
      if (boton) boton->interactable = true;
      continue;
    }
    // The frame that brings the time to 0 or below still leaves the button blocked; the next
    // update sees the entry as ready and frees it.
    planta.tiempoRestante -= dt;
    const float progreso =
        planta.tiempoRecarga > 0 ? std::clamp(1 - planta.tiempoRestante / planta.tiempoRecarga, 0.f, 1.f) : 1.f;
    if (imagen) imagen->color = mezclar(escalar(planta.colorOriginal, kFactorAtenuado), planta.colorOriginal, progreso);
    if (boton) boton->interactable = false;
  }
  OlvidarPlantasDestruidas();
}

void PlantSelector::OlvidarPlantasDestruidas() {
  // Tests both cases because a handle may still resolve to an object already marked as destroyed.
  std::erase_if(plantasInstanciadas, [](const Handle<GameObject>& p) { return !p || p->isDestroyed(); });
}

void PlantSelector::ActualizarContadorPlantas() {
  UiText* contador = contadorPlantasTexto.get();
  if (!contador) return;
  contador->text = fmt::format("Plantas: {} / {}", plantasVivas(), limitePlantasActivas);
}

void PlantSelector::ReproducirClipAleatorio(const std::vector<Asset<AudioClip>>& clips, float volumen) {
  AudioSource* fuente = fuenteAudio_.get();
  if (clips.empty() || !fuente) return;
  const int indice = world().random().range(0, static_cast<int>(clips.size()));
  fuente->playOneShot(clips[static_cast<std::size_t>(indice)], volumen);
}

}  // namespace savia
