#include "flow/pause_ui.h"

#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui_service.h"
#include "player/camera_look_input.h"

namespace savia {

SAVIA_REGISTER(PauseUI)

namespace {

template <class... T>
bool esDeTipo(const Component& c) {
  return ((dynamic_cast<const T*>(&c) != nullptr) || ...);
}

}  // namespace

bool PauseUI::seDesactivaEnPausa(const Component& c) {
  return !esDeTipo<Animator, PlayableDirector, AudioSource, Collider, RigidBody, NavMeshAgent, NavWalkable,
                   NavObstacle, Camera, Light, LineRenderer, ParticleSystem, Renderer, SceneEnvironment, Terrain,
                   VideoPlayer, UiCanvas, UiRect, UiImage, UiText, UiCanvasGroup>(c);
}

void PauseUI::mostrarTexto(bool visible) {
  if (UiText* t = pauseText.get()) t->gameObject().setActive(visible);
}

void PauseUI::start() {
  mostrarTexto(false);
  crearFondo();
}

void PauseUI::crearFondo() {
  GameObject& fondo = world().createObject("FondoPausa");
  fondo.addComponent<UiCanvas>();
  auto& rect = fondo.addComponent<UiRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  fondo.addComponent<UiImage>().color = kColorFondo;  // and it keeps clicks off the scene
  fondo.setActive(false);
  fondo_ = fondo.handle();
}

void PauseUI::ocultarPunteros() {
  // The rigs are switched off below and show their crosshairs again on
  // their first frame after the pause.
  for (CameraLookInput* rig : world().findObjectsOfType<CameraLookInput>())
    for (UiImage* puntero : {rig->punteroNormal.get(), rig->punteroZoom.get()})
      if (puntero) puntero->gameObject().setActive(false);
}

void PauseUI::update() {
  if (!world().service<Input>().getKeyDown("Escape")) return;
  if (isPaused)
    ResumeGame();
  else
    PauseGame();
}

void PauseUI::PauseGame() {
  isPaused = true;
  world().setTimeScale(0);
  mostrarTexto(true);
  if (GameObject* fondo = fondo_.get()) {
    // Just below the label's canvas: over the scene and the heroes' HUDs,
    // under the label itself.
    const UiText* texto = pauseText.get();
    const UiCanvas* lienzo = texto ? uiCanvasOf(texto->gameObject()) : nullptr;
    fondo->getComponent<UiCanvas>()->sortingOrder = lienzo ? lienzo->sortingOrder - 1 : kOrdenSinTexto;
    fondo->setActive(true);
  }
  ocultarPunteros();
  UiService& ui = world().service<UiService>();
  cursorAntes_ = ui.cursor();
  ui.setCursor(CursorLockMode::None, true);
  // Only what is enabled now is remembered, so whatever the level had
  // switched off stays off after the pause.
  for (Component* c : world().findObjectsOfType<Component>(false)) {
    if (c == this || !seDesactivaEnPausa(*c)) continue;
    // An earlier one's onDisable may already have switched this one off.
    if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
    scriptsToDisable.push_back(c->handle());
    c->setEnabled(false);
  }
}

void PauseUI::ResumeGame() {
  isPaused = false;
  world().setTimeScale(1);
  mostrarTexto(false);
  if (GameObject* fondo = fondo_.get()) fondo->setActive(false);
  world().service<UiService>().setCursor(cursorAntes_.lockState, cursorAntes_.visible);
  auto lista = std::move(scriptsToDisable);
  scriptsToDisable.clear();
  for (auto& h : lista)
    if (Component* c = h.get()) c->setEnabled(true);
}

}  // namespace savia
