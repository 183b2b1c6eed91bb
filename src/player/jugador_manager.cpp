/*
 * Keeps one hero of the list in player mode and the rest in bot mode, with a single camera on.
 * Each change of hero, by key or forced by a fall, writes jugadorActual first and then runs
 * ConfigurarTodos and ActualizarCamaras, which both read it. The update replaces a fallen hero
 * before it looks at the keys, and checks last whether anyone still stands. Handles are resolved
 * on every use, since heroes can be destroyed or deactivated at any time.
 */
#include "player/jugador_manager.h"

#include <algorithm>

#include "bots/bot_de_heroe.h"
#include "bots/shoot_rushback_ia.h"
#include "bots/vornak_ia.h"
#include "combat/salud_entidad.h"
#include "platform/input/player_input.h"
#include "platform/navigation/navigation.h"
#include "player/control_heroe.h"
#include "player/player_movement.h"

namespace savia {

SAVIA_REGISTER(JugadorManager)

namespace {

// A hero destroyed this frame still answers until the frame ends, but is no
// longer there for the player.
GameObject* vivo(const Handle<GameObject>& h) {
  GameObject* o = h.get();
  return o && !o->isDestroyed() ? o : nullptr;
}

// The bots that take over a hero's own shooter (the companion VornakIA has
// its own switch).
std::vector<Component*> botsPropios(const GameObject& jugador) {
  std::vector<Component*> bots;
  for (BotDeHeroe* bot : jugador.getComponents<BotDeHeroe>()) bots.push_back(bot);
  for (ShootRushbackIA* bot : jugador.getComponents<ShootRushbackIA>()) bots.push_back(bot);
  return bots;
}

// Shooters only a bot fires through: the hero answers the player through
// another controller of its own (the Durvik option: DurvikShoot for the
// player, the hero shooter for its bot), so they are on in bot mode only.
std::vector<Component*> disparadoresSoloBot(const GameObject& jugador) {
  // A hero with DurvikShoot and a hero shooter driven by its bot yields the hero shooter, because
  // another controller exists. A hero whose only controller is the driven shooter yields nothing,
  // so that shooter keeps serving the player too.
  std::vector<Component*> soloBot;
  const std::vector<ControlHeroe*> controles = controlesDe(jugador);
  for (BotDeHeroe* bot : jugador.getComponents<BotDeHeroe>()) {
    Component* disparador = bot->disparadorConducido();
    const bool hayOtro = std::any_of(controles.begin(), controles.end(), [&](ControlHeroe* c) {
      return dynamic_cast<Component*>(c) != disparador;
    });
    if (disparador && hayOtro) soloBot.push_back(disparador);
  }
  return soloBot;
}

template <class T>
T* entrada(const std::vector<Handle<T>>& lista, std::size_t i) {
  // The camera lists are matched to the heroes by index and may be shorter; a missing or empty
  // entry gives null instead of reading past the end.
  return i < lista.size() ? lista[i].get() : nullptr;
}

}  // namespace

bool JugadorManager::esNoSeleccionable(const GameObject* jugador) const {
  return std::any_of(jugadoresNoSeleccionables.begin(), jugadoresNoSeleccionables.end(),
                     [&](const Handle<GameObject>& h) { return h.get() == jugador; });
}

bool JugadorManager::esSeleccionable(const GameObject* jugador) const {
  return jugador && !jugador->isDestroyed() && jugador->activeInHierarchy() && !esNoSeleccionable(jugador);
}

void JugadorManager::ConfigurarJugador(GameObject* jugador, bool esJugador) {
  if (!jugador) return;
  // One controller that answers false to ConmutaMovimiento is enough; if they all switch the
  // movement themselves, PlayerMovement is left alone below.
  bool moverAParte = false;  // a controller leaves the movement to us
  const std::vector<Component*> soloBot = disparadoresSoloBot(*jugador);
  for (ControlHeroe* control : controlesDe(*jugador)) {
    auto* componente = dynamic_cast<Component*>(control);
    // A bot-only shooter never enters player mode, and the whole component goes off while the
    // player has the hero. The continue also keeps it from having a say in who switches the
    // movement.
    if (std::find(soloBot.begin(), soloBot.end(), componente) != soloBot.end()) {
      control->SetControlJugador(false);
      componente->setEnabled(!esJugador);
      continue;
    }
    control->SetControlJugador(esJugador);
    moverAParte = moverAParte || !control->ConmutaMovimiento();
  }
  if (moverAParte)
    if (auto* movimiento = jugador->getComponent<PlayerMovement>()) movimiento->setEnabled(esJugador);
  if (auto* ia = jugador->getComponent<VornakIA>()) ia->ActivarIA(!esJugador);
  // A one-hero option carries its shooter's bot switched off; bot mode (the
  // autoplay's) switches it on, player mode off again.
  for (Component* bot : botsPropios(*jugador)) bot->setEnabled(!esJugador);
  // The navigation agent runs only in bot mode, so it does not steer a body the player is moving.
  if (auto* agente = jugador->getComponent<NavMeshAgent>()) agente->setEnabled(!esJugador);
  if (auto* entradaJugador = jugador->getComponent<PlayerInput>())
    entradaJugador->switchCurrentActionMap(esJugador ? kMapaJugador : kMapaUI);
}

void JugadorManager::escucharGolpes() {
  destello_.crear(world());
  for (const auto& h : jugadores) {
    GameObject* heroe = h.get();
    SaludEntidad* salud = heroe ? heroe->getComponent<SaludEntidad>() : nullptr;
    if (!salud) continue;
    salud->OnDañoRecibido.connect(lifeToken(), [this, h] {
      // The check on h matters because two dead handles would both give null and compare equal,
      // flashing for a hero that is gone.
      if (h && h.get() == jugadorActual.get()) destello_.golpe();
    });
  }
}

void JugadorManager::start() {
  escucharGolpes();
  std::vector<Handle<GameObject>> posibles;
  // Only the exclusion list counts here. If the hero drawn turns out inactive or gone, the first
  // update hands control to one that is selectable.
  for (const auto& h : jugadores)
    if (!esNoSeleccionable(h.get())) posibles.push_back(h);
  if (posibles.empty()) {
    world().log().error("Debe haber al menos un jugador seleccionable.");
    return;
  }
  // The draw must leave out its upper bound for the index to be valid: with 3 heroes it has to
  // give 0, 1 or 2.
  jugadorActual = posibles[static_cast<std::size_t>(world().random().range(0, static_cast<int>(posibles.size())))];
  ActualizarCamaras();
  ConfigurarTodos();
}

void JugadorManager::update() {
  destello_.actualizar(world().time().deltaTime);
  GameObject* actual = vivo(jugadorActual);
  // With no selectable hero left this finds nobody and leaves jugadorActual as it was, so it tries
  // again every frame and picks up a revived hero by itself.
  if (!actual || !actual->activeInHierarchy()) ForzarCambioDeJugador();
  Input& input = world().service<Input>();
  if (input.getKeyDown(kTeclaCambio)) CambiarJugador();
  if (input.getKeyDown(kTeclaCamara)) {
    // The choice belongs to the manager, not to a hero, so it carries over when control changes
    // hands.
    usandoCamaraSecundaria = !usandoCamaraSecundaria;
    ActualizarCamaras();
  }
  RevisarJugadoresActivos();
}

void JugadorManager::ConfigurarTodos() {
  GameObject* actual = vivo(jugadorActual);
  for (const auto& h : jugadores) {
    GameObject* jugador = vivo(h);
    // A destroyed hero arrives as null and is skipped; the null test also stops it from matching a
    // missing current hero.
    ConfigurarJugador(jugador, jugador && jugador == actual);
  }
}

void JugadorManager::CambiarJugador() {
  std::vector<GameObject*> candidatos;
  GameObject* actual = jugadorActual.get();
  for (const auto& h : jugadores) {
    GameObject* jugador = h.get();
    // Leaving out the current hero guarantees a real change; when no other is selectable, the key
    // does nothing.
    if (esSeleccionable(jugador) && jugador != actual) candidatos.push_back(jugador);
  }
  if (candidatos.empty()) return;
  GameObject* elegido = candidatos[static_cast<std::size_t>(world().random().range(0, static_cast<int>(candidatos.size())))];
  jugadorActual = elegido->handle();
  ConfigurarTodos();
  ActualizarCamaras();
}

void JugadorManager::ForzarCambioDeJugador() {
  // List order decides who takes over, unlike the random pick of CambiarJugador.
  for (const auto& h : jugadores) {
    GameObject* jugador = h.get();
    if (!esSeleccionable(jugador)) continue;
    jugadorActual = jugador->handle();
    ConfigurarTodos();
    ActualizarCamaras();
    return;
  }
}

void JugadorManager::DesactivarTodasCamaras() {
  for (const auto& c : camarasPrimarias)
    if (Camera* camara = c.get()) camara->setEnabled(false);
  for (const auto& c : camarasSecundarias)
    if (Camera* camara = c.get()) camara->setEnabled(false);
}

void JugadorManager::ActualizarCamaras() {
  // Everything goes off first so that two heroes' cameras are never left on together; without a
  // living current hero in the list, they all stay off.
  DesactivarTodasCamaras();
  GameObject* actual = vivo(jugadorActual);
  if (!actual) return;
  auto it = std::find_if(jugadores.begin(), jugadores.end(), [&](const Handle<GameObject>& h) { return h.get() == actual; });
  if (it == jugadores.end()) return;
  const auto i = static_cast<std::size_t>(it - jugadores.begin());
  // A hero without a secondary camera falls through to its primary one, so the view is not lost.
  if (usandoCamaraSecundaria)
    if (Camera* secundaria = entrada(camarasSecundarias, i)) {
      secundaria->setEnabled(true);
      return;
    }
  if (Camera* primaria = entrada(camarasPrimarias, i)) primaria->setEnabled(true);
}

void JugadorManager::RevisarJugadoresActivos() {
  // An empty hero list counts as nobody standing.
  const bool alguienEnPie = std::any_of(jugadores.begin(), jugadores.end(),
                                        [&](const Handle<GameObject>& h) { return esSeleccionable(h.get()); });
  // A revival after the all-down step must bring the HUD back and take the
  // defeat objects away again, once.
  if (alguienEnPie && !todosCaidos) return;
  // While nobody stands, this part runs again each frame and reapplies both lists; after a revival
  // it runs once, and then the early return above takes over.
  todosCaidos = !alguienEnPie;
  for (const auto& h : objetosADesactivar)
    if (GameObject* o = h.get()) o->setActive(alguienEnPie);
  for (const auto& h : objetosAActivar)
    if (GameObject* o = h.get()) o->setActive(!alguienEnPie);
}

}  // namespace savia
