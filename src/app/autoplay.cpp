#include "app/autoplay.h"

#include <fmt/format.h>

#include <algorithm>

#include "combat/zombie_contador.h"
#include "platform/core/world.h"
#include "platform/scene/scene_service.h"
#include "player/control_heroe.h"
#include "player/jugador_manager.h"
#include "waves/oleadas.h"

namespace savia {

Autoplay::Autoplay(World& world) : Service(world) {}

// Runs after every update(), so a hero put into player mode this frame (the
// switching manager's start or a forced switch after a fall) has answered no
// input yet: from the next frame on its bot drives it.
void Autoplay::afterUpdate() {
  if (!terminado_) entregarHeroesABots();
}

// Runs after lateUpdate() and before deferred destruction: a zombie whose
// counter reached zero this frame, by a shot, a bite or a bomb's fuse, is
// still there to be seen.
void Autoplay::lateFrame() {
  if (terminado_) return;
  vigilarOleadas();
  vigilarZombis();
  vigilarHeroes();
  resumen_.tiempoJuego = world().time().time;
  resumen_.fotogramas = world().time().frameCount;
  comprobarFinal();
}

void Autoplay::entregarHeroesABots() {
  for (ControlHeroe* control : world().findObjectsOfType<ControlHeroe>())
    if (control->EsControladoPorJugador()) JugadorManager::ConfigurarJugador(&objetoDe(*control), false);
}

void Autoplay::vigilarOleadas() {
  Oleadas* director = world().findObjectOfType<Oleadas>();
  if (!director) return;
  batallaVista_ = true;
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

void Autoplay::vigilarHeroes() {
  if (!heroesVistos_) {
    for (ControlHeroe* control : world().findObjectsOfType<ControlHeroe>(true)) {
      GameObject& o = objetoDe(*control);
      if (o.isDestroyed()) continue;
      // A hero is one hero however many controllers it carries.
      if (std::any_of(heroes_.begin(), heroes_.end(), [&](const Heroe& h) { return h.objeto.get() == &o; })) continue;
      heroes_.push_back({o.handle(), o.name(), o.activeInHierarchy(), false});
    }
    heroesVistos_ = true;
    resumen_.heroes = static_cast<int>(heroes_.size());
    if (!heroes_.empty()) batallaVista_ = true;
  }
  for (Heroe& h : heroes_) {
    GameObject* o = h.objeto.get();
    const bool perdido = !o || o->isDestroyed();
    const bool activo = !perdido && o->activeInHierarchy();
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
  if (resumen_.heroes > 0 && resumen_.final == ResumenBatalla::Final::SinTerminar &&
      std::none_of(heroes_.begin(), heroes_.end(), [](const Heroe& h) { return h.activo; }))
    resumen_.final = ResumenBatalla::Final::TodosCaidos;
}

void Autoplay::comprobarFinal() {
  if (!batallaVista_) {
    // A scene without a wave director or heroes has no battle to watch.
    world().log().warning("Autoplay: la escena \"{0}\" no tiene ni director de oleadas ni héroes; no hay batalla",
                          world().service<SceneService>().activeSceneName());
    resumen_.final = ResumenBatalla::Final::SinBatalla;
    terminado_ = true;
    return;
  }
  if (resumen_.final == ResumenBatalla::Final::SinTerminar) return;
  const double ahora = world().time().time;
  if (finEn_ < 0) finEn_ = ahora;
  if (ahora - finEn_ >= kEsperaFinal - 1e-4) terminado_ = true;  // frame times do not add up exactly
}

std::string Autoplay::summaryText() const {
  const ResumenBatalla& r = resumen_;
  const char* final = "sin terminar (se acabó el tiempo)";
  switch (r.final) {
    case ResumenBatalla::Final::Completado: final = "¡Juego completado!"; break;
    case ResumenBatalla::Final::TodosCaidos: final = "todos los héroes han caído"; break;
    case ResumenBatalla::Final::SinBatalla: final = "no había batalla en la escena"; break;
    case ResumenBatalla::Final::SinTerminar: break;
  }
  std::string out = "== Resumen de la batalla ==\n";
  out += fmt::format("Escena:            {}\n", world().service<SceneService>().activeSceneName());
  out += fmt::format("Resultado:         {}\n", final);
  out += fmt::format("Oleadas superadas: {} de {}\n", r.oleadasSuperadas, r.oleadasTotales);
  out += fmt::format("Zombis:            {} soltados, {} eliminados\n", r.zombisSoltados, r.zombisEliminados);
  out += fmt::format("Héroes:            {} en total, {} caídas, {} revividos, {} perdidos\n", r.heroes,
                     r.heroesCaidos, r.heroesRevividos, r.heroesPerdidos);
  out += fmt::format("Tiempo de juego:   {:.1f} s ({} {})\n", r.tiempoJuego, r.fotogramas,
                     r.fotogramas == 1 ? "fotograma" : "fotogramas");
  return out;
}

}  // namespace savia
