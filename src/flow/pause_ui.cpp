#include "flow/pause_ui.h"

#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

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

void PauseUI::start() { mostrarTexto(false); }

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
  auto lista = std::move(scriptsToDisable);
  scriptsToDisable.clear();
  for (auto& h : lista)
    if (Component* c = h.get()) c->setEnabled(true);
}

}  // namespace savia
