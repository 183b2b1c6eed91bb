#include "app/autoplay.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/command_line.h"
#include "combat/zombie_contador.h"
#include "flow/canvas_manager.h"
#include "flow/load_scene_event_handler.h"
#include "flow/video_to_scene.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/scene_service.h"
#include "platform/ui/ui.h"
#include "player/control_heroe.h"
#include "player/jugador_manager.h"
#include "player/selector_de_jugador.h"
#include "revival/post_muerte_handler.h"
#include "waves/oleadas.h"
#include "zombies/enemy_shooter_ia.h"

namespace savia {

Autoplay::Autoplay(World& world) : Service(world) {}

void Autoplay::recorrerFlujo(int zona, int heroe) {
  flujo_ = true;
  zona_ = zona;
  heroe_ = heroe;
}

Autoplay& startAutoplay(World& world, const CommandLine& cl) {
  Autoplay& autoplay = world.service<Autoplay>();
  if (cl.scene.empty()) autoplay.recorrerFlujo(cl.zone.value_or(1), cl.hero.value_or(0));
  return autoplay;
}

// Runs after every update(), so a hero put into player mode this frame (the
// switching manager's start or a forced switch after a fall) has answered no
// input yet: from the next frame on its bot drives it.
void Autoplay::afterUpdate() {
  if (!terminado_) entregarHeroesABots();
}

// Runs after lateUpdate() and before deferred destruction: a zombie whose
// counter reached zero this frame, by a shot, a bite or a bomb's fuse, is
// still there to be seen. Clicks made here act at once, keys from the next
// frame, and a scene asked for loads at the end of this frame.
void Autoplay::lateFrame() {
  if (terminado_) return;
  seguirEscena();
  // The flow watches only the battle's own scene: heroes destroyed with it
  // on the way to the closing scene are not lost in battle.
  if (!flujo_ || world().findObjectOfType<Oleadas>()) {
    vigilarOleadas();
    vigilarZombis();
    vigilarPausa();
    vigilarHeroes();
  }
  resumen_.tiempoJuego = world().time().time;
  resumen_.fotogramas = world().time().frameCount;
  if (flujo_) pilotar();
  comprobarFinal();
}

void Autoplay::seguirEscena() {
  const std::string& activa = world().service<SceneService>().activeSceneName();
  if (activa == escena_) {
    ++fotogramasEnEscena_;
    return;
  }
  escena_ = activa;
  fotogramasEnEscena_ = 1;
  paso_ = 0;
  if (!flujo_) return;
  resumen_.recorrido.push_back(activa);
  world().log().info("Autoplay: escena {0}", activa);
}

void Autoplay::pilotar() {
  if (!teclaPulsada_.empty()) {
    world().service<Input>().keyEvent(teclaPulsada_, false);
    teclaPulsada_.clear();
  }
  // The scene's components wire their buttons before their first frame.
  if (fotogramasEnEscena_ < 2) return;
  if (world().findObjectOfType<Oleadas>()) {
    if (resumen_.final == ResumenBatalla::Final::Completado && finEn_ >= 0 && !pulsadaE_ &&
        world().time().time - finEn_ >= kEsperaFinal - 1e-4) {
      world().log().info("Autoplay: pulsa E para ir a la escena final");
      pulsarTecla("E");
      pulsadaE_ = true;
      fotogramasEnEscena_ = 1;  // from now on the frames count the wait for the closing scene
    } else if (resumen_.heroes == 0 && fotogramasEnEscena_ > kFotogramasAtascado) {
      detener(fmt::format("ningún héroe apareció en la escena \"{}\"", escena_));
    } else if (pulsadaE_ && fotogramasEnEscena_ > kFotogramasAtascado) {
      detener(fmt::format("la escena final \"{}\" no se abrió con E", escenaFinal_));
    }
    return;
  }
  if (!escenaFinal_.empty() && escena_ == escenaFinal_) {
    resumen_.llegoAlFinal = true;
    terminar();
    return;
  }
  if (SelectorDeJugador* selector = SelectorDeJugador::Instance(world()); selector && !selector->gameObject().isDestroyed()) {
    pilotarSeleccion(*selector);
  } else if (paso_ == 0 &&
             (world().findObjectOfType<VideoToScene>() || world().findObjectOfType<LoadSceneEventHandler>())) {
    // The intro and the title both move on with Return.
    pulsarTecla("Return");
    paso_ = 1;
  } else if (CanvasManager* menu = CanvasManager::Instance(world());
             menu && menu->nombreEscenaSeleccionJugador != escena_) {
    // The zone menu lives on for a frame in the selection: not to be clicked there.
    pilotarMenu(*menu);
  }
  if (!terminado_ && fotogramasEnEscena_ > kFotogramasAtascado) {
    detener(fmt::format("el recorrido no avanza en la escena \"{}\"", escena_));
  }
}

void Autoplay::pilotarMenu(CanvasManager& menu) {
  static const Handle<UiButton> CanvasManager::* const kZonas[] = {
      &CanvasManager::botonEscena1, &CanvasManager::botonEscena2, &CanvasManager::botonEscena3,
      &CanvasManager::botonEscena4, &CanvasManager::botonEscena5, &CanvasManager::botonEscena6};
  switch (paso_) {
    case 0:
      if (pulsarBoton(menu.botonAbrirMenuPrincipal, "el botón que abre el menú de zonas")) paso_ = 1;
      break;
    case 1:
      // Zones 4 to 6 are on the second page.
      if (zona_ <= 3 || pulsarBoton(menu.botonActivaNivel2, "el botón de la segunda página")) paso_ = 2;
      break;
    case 2:
      if (pulsarBoton(menu.*kZonas[zona_ - 1], "el botón de la zona")) paso_ = 3;
      break;
    default: break;
  }
}

void Autoplay::pilotarSeleccion(SelectorDeJugador& selector) {
  switch (paso_) {
    case 0: {
      if (heroe_ >= static_cast<int>(selector.opcionesJugador.size())) {
        detener(fmt::format("la selección tiene {} opciones de héroe; no hay opción {}", selector.opcionesJugador.size(),
                            heroe_));
        return;
      }
      if (pulsarBoton(selector.opcionesJugador[static_cast<std::size_t>(heroe_)].botonDeSeleccion,
                      "el botón de la opción de héroe"))
        paso_ = 1;
      break;
    }
    case 1:
      if (pulsarBoton(selector.botonEmpezarJugar, "el botón de empezar")) paso_ = 2;
      break;
    default: break;
  }
}

bool Autoplay::pulsarBoton(const Handle<UiButton>& boton, const char* que) {
  UiButton* b = boton.get();
  if (b) world().log().info("Autoplay: pulsa {0}", b->gameObject().path());
  if (!b || !b->click()) {
    detener(fmt::format("no se puede pulsar {} en la escena \"{}\"", que, escena_));
    return false;
  }
  return true;
}

void Autoplay::pulsarTecla(const char* tecla) {
  world().service<Input>().keyEvent(tecla, true);
  teclaPulsada_ = tecla;
}

void Autoplay::terminar() { terminado_ = true; }

void Autoplay::detener(const std::string& aviso) {
  world().log().warning("Autoplay: {0}", aviso);
  if (resumen_.final == ResumenBatalla::Final::SinTerminar) resumen_.final = ResumenBatalla::Final::Detenido;
  terminar();
}

void Autoplay::entregarHeroesABots() {
  for (ControlHeroe* control : world().findObjectsOfType<ControlHeroe>())
    if (control->EsControladoPorJugador()) JugadorManager::ConfigurarJugador(&objetoDe(*control), false);
}

void Autoplay::vigilarOleadas() {
  Oleadas* director = world().findObjectOfType<Oleadas>();
  if (!director) return;
  batallaVista_ = true;
  if (resumen_.escena.empty()) resumen_.escena = world().service<SceneService>().activeSceneName();
  escenaFinal_ = director->nombreEscenaFinal;
  resumen_.oleadasTotales = std::min<int>(director->cantidadOleadas, static_cast<int>(director->gruposOleadas.size()));
  const int numero = director->actual + 1;
  if (director->enCurso && !oleadaEnCurso_) world().log().info("Autoplay: comienza la oleada {0}", numero);
  if (director->esperandoFinal && !esperandoFinal_) {
    ++resumen_.oleadasSuperadas;
    world().log().info("Autoplay: oleada {0} superada", numero);
  }
  oleadaEnCurso_ = director->enCurso;
  esperandoFinal_ = director->esperandoFinal;
  if (director->esperandoReinicio && resumen_.final == ResumenBatalla::Final::SinTerminar)
    resumen_.final = ResumenBatalla::Final::Completado;
}

void Autoplay::vigilarZombis() {
  for (ZombieContador* contador : world().findObjectsOfType<ZombieContador>()) {
    auto conocido = std::find_if(zombis_.begin(), zombis_.end(), [&](const Zombi& z) { return z.contador == contador; });
    if (conocido == zombis_.end()) {
      zombis_.push_back({handleOf(contador), false, false});
      ++resumen_.zombisSoltados;
    }
  }
  for (Zombi& z : zombis_) {
    if (!z.contador || z.eliminado) continue;
    // A counter reads 0 until its start() fills it, so only one seen with
    // health can die; at zero it destroys its zombie at the end of this frame.
    if (z.contador->salud > 0)
      z.conVida = true;
    else if (z.conVida) {
      z.eliminado = true;
      ++resumen_.zombisEliminados;
    }
  }
  std::erase_if(zombis_, [](const Zombi& z) { return !z.contador; });
}

// A wave keeps the player busy: the longest stretch of a running wave with
// no zombie alive is part of the summary.
void Autoplay::vigilarPausa() {
  // vigilarOleadas() has just read the director's state this frame.
  const bool enCurso = oleadaEnCurso_;
  const bool hayZombi = std::any_of(zombis_.begin(), zombis_.end(), [](const Zombi& z) {
    return z.contador && !z.eliminado && z.contador->salud > 0 && z.contador->gameObject().activeInHierarchy();
  });
  const double ahora = world().time().time;
  if (!enCurso || hayZombi) {
    pausaDesde_ = -1;
    return;
  }
  if (pausaDesde_ < 0) pausaDesde_ = ahora;
  resumen_.mayorPausa = std::max(resumen_.mayorPausa, ahora - pausaDesde_);
}

namespace {

// What the game calls a hero on screen: the name its revive point gives it in
// the fall notice, else (a hero without one, an allied bot) its object's name.
std::string nombreDeHeroe(World& world, const GameObject& heroe) {
  for (PostMuerteHandler* revivir : world.findObjectsOfType<PostMuerteHandler>(true))
    if (revivir->jugador.get() == &heroe) return revivir->NombreHeroe();
  return heroe.name();
}

}  // namespace

void Autoplay::vigilarHeroes() {
  // Heroes may come a frame or two after the scene (the chosen option is
  // cloned at "Aparicion"), so every frame looks for new ones.
  const int capaAliados = world().layers().find("Aliados").value_or(-1);
  for (ControlHeroe* control : world().findObjectsOfType<ControlHeroe>(true)) {
    GameObject& o = objetoDe(*control);
    // The enemy shooter drives a hero's controller too, but fights for the zombies.
    if (o.isDestroyed() || o.getComponent<EnemyShooterIA>()) continue;
    // A hero is one hero however many controllers it carries.
    if (std::any_of(heroes_.begin(), heroes_.end(), [&](const Heroe& h) { return h.objeto.get() == &o; })) continue;
    heroes_.push_back({o.handle(), nombreDeHeroe(world(), o), o.activeInHierarchy(), false, o.layer() == capaAliados});
    ++resumen_.heroes;
    batallaVista_ = true;
  }
  for (Heroe& h : heroes_) {
    GameObject* o = h.objeto.get();
    const bool perdido = !o || o->isDestroyed();
    const bool activo = !perdido && o->activeInHierarchy();
    // A revive point that came after its hero names it from now on; a lost
    // hero keeps the name it had.
    if (!perdido && h.activo != activo) h.nombre = nombreDeHeroe(world(), *o);
    if (h.activo && !activo) {
      ++resumen_.heroesCaidos;
      world().log().info("Autoplay: {0} ha caído", h.nombre);
    } else if (!h.activo && activo) {
      ++resumen_.heroesRevividos;
      world().log().info("Autoplay: {0} vuelve a la batalla", h.nombre);
    }
    if (perdido) {
      ++resumen_.heroesPerdidos;
      world().log().info("Autoplay: {0} se ha perdido", h.nombre);
      h.perdido = true;
    }
    h.activo = activo;
  }
  std::erase_if(heroes_, [](const Heroe& h) { return h.perdido; });
  // The battle is lost once the player's side is down, whatever allies still
  // stand (a battle of allies alone is lost with the last of them).
  const bool conJugador = std::any_of(heroes_.begin(), heroes_.end(), [](const Heroe& h) { return !h.aliado; });
  const bool enPie =
      std::any_of(heroes_.begin(), heroes_.end(), [&](const Heroe& h) { return h.activo && h.aliado != conJugador; });
  if (resumen_.heroes > 0 && resumen_.final == ResumenBatalla::Final::SinTerminar && !enPie)
    resumen_.final = ResumenBatalla::Final::TodosCaidos;
}

void Autoplay::comprobarFinal() {
  if (!flujo_ && !batallaVista_) {
    // A scene without a wave director or heroes has no battle to watch.
    world().log().warning("Autoplay: la escena \"{0}\" no tiene ni director de oleadas ni héroes; no hay batalla",
                          world().service<SceneService>().activeSceneName());
    resumen_.final = ResumenBatalla::Final::SinBatalla;
    terminar();
    return;
  }
  if (resumen_.final == ResumenBatalla::Final::SinTerminar) return;
  const double ahora = world().time().time;
  if (finEn_ < 0) finEn_ = ahora;
  if (ahora - finEn_ < kEsperaFinal - 1e-4) return;  // frame times do not add up exactly
  // A battle won on the way through the flow goes on into the closing scene.
  if (flujo_ && resumen_.final == ResumenBatalla::Final::Completado) return;
  terminar();
}

std::string Autoplay::summaryText() const {
  const ResumenBatalla& r = resumen_;
  const char* final = "sin terminar (se acabó el tiempo)";
  switch (r.final) {
    case ResumenBatalla::Final::Completado: final = "¡Juego completado!"; break;
    case ResumenBatalla::Final::TodosCaidos: final = "derrota: todos los héroes han caído"; break;
    case ResumenBatalla::Final::SinBatalla: final = "no había batalla en la escena"; break;
    case ResumenBatalla::Final::Detenido: final = "el recorrido se detuvo (ver el aviso de Autoplay)"; break;
    case ResumenBatalla::Final::SinTerminar: break;
  }
  std::string out = "== Resumen de la batalla ==\n";
  if (flujo_) {
    std::string recorrido;
    for (const std::string& e : r.recorrido) recorrido += (recorrido.empty() ? "" : " → ") + e;
    out += fmt::format("Recorrido:         {}\n", recorrido);
    out += fmt::format("Zona y héroe:      zona {}, opción {}\n", zona_, heroe_);
  }
  const std::string escena = r.escena.empty() ? world().service<SceneService>().activeSceneName() : r.escena;
  out += fmt::format("Escena:            {}\n", escena);
  out += fmt::format("Resultado:         {}\n", final);
  out += fmt::format("Oleadas superadas: {} de {}\n", r.oleadasSuperadas, r.oleadasTotales);
  out += fmt::format("Zombis:            {} soltados, {} eliminados\n", r.zombisSoltados, r.zombisEliminados);
  out += fmt::format("Héroes:            {} en total, {} caídas, {} revividos, {} perdidos\n", r.heroes,
                     r.heroesCaidos, r.heroesRevividos, r.heroesPerdidos);
  out += fmt::format("Algún héroe cayó:  {}\n", r.heroesCaidos > 0 ? "sí" : "no");
  out += fmt::format("Mayor pausa:       {:.1f} s sin zombis en una oleada\n", r.mayorPausa);
  if (flujo_) out += fmt::format("Escena final:      {}\n", r.llegoAlFinal ? "sí" : "no");
  out += fmt::format("Tiempo de juego:   {:.1f} s ({} {})\n", r.tiempoJuego, r.fotogramas,
                     r.fotogramas == 1 ? "fotograma" : "fotogramas");
  return out;
}

}  // namespace savia
