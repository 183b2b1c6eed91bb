#include "zombies/ironmaw_controlador.h"

#include <glm/gtc/quaternion.hpp>

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(IronmawControlador)

namespace {
constexpr float kUmbralCaminar2 = 0.01f;  // 0.1 units/s, squared

float distancia2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

void IronmawControlador::start() {
  GameObject& o = gameObject();
  agent = handleOf(o.getComponent<NavMeshAgent>());
  animator = handleOf(o.getComponent<Animator>());
  AudioSource* fuente = o.getComponent<AudioSource>();
  if (!fuente) fuente = &o.addComponent<AudioSource>();
  audioSource = handleOf(fuente);
  if (!zombieContador) zombieContador = handleOf(o.getComponent<ZombieContador>());
  // A counter that has not set itself up yet reads 0 health: the boss would
  // take that for its death.
  if (ZombieContador* vida = zombieContador.get()) vida->ensureStarted();
  AvisarConfiguracion();
  MoverAlSiguienteObjetivoValido();
}

// Configuration faults that would make the battle misbehave much later, told
// once at set-up.
void IronmawControlador::AvisarConfiguracion() {
  Log& log = world().log();
  const std::string ruta = gameObject().path();
  ZombieContador* vida = zombieContador.get();
  if (!vida) {
    log.warning("IronmawControlador en '{0}': no hay ZombieContador; el jefe no hace nada.", ruta);
    return;
  }
  // The counter removes its root at the end of the frame; when that root is
  // the boss itself, a killing hit that lands after the boss's step leaves no
  // death object. A root below the boss (its body) lets the boss see 0 and die
  // by its own step.
  if (GameObject* raiz = vida->zombiePadre.get(); raiz && ironmawConAnimacionDeMuerte &&
                                                  transform().isChildOf(raiz->transform()))
    log.warning("IronmawControlador en '{0}': el ZombieContador destruye '{1}', que contiene al jefe; si el golpe final "
                "llega después de su paso no aparecerá ironmawConAnimacionDeMuerte. Apunte zombiePadre a su cuerpo.",
                ruta, raiz->path());
  // A relaunched wave restarts its quotas; one past the director's waves
  // never ends.
  if (Oleadas* oleadas = scriptOleadas.get(); oleadas && indiceOleadaIronmaw >= oleadas->cantidadOleadas)
    log.warning("IronmawControlador en '{0}': indiceOleadaIronmaw {1} no es menor que cantidadOleadas {2}; la oleada "
                "que relanza no terminará nunca.",
                ruta, indiceOleadaIronmaw, oleadas->cantidadOleadas);
}

bool IronmawControlador::alAlcance(const Transform& otro, float distancia) const {
  return distancia2(transform().position(), otro.position()) <= distancia * distancia;
}

void IronmawControlador::update() {
  ZombieContador* vida = zombieContador.get();
  if (!vida || yaMurio) return;

  if (!modoAgresivo && static_cast<float>(vida->saludMaxima) * kFraccionAgresiva >= static_cast<float>(vida->salud))
    ActivarModoAgresivo();
  if (vida->salud <= 0) {
    MorirIronmaw();
    return;
  }
  if (destruyendo_ || enAtaqueCercano_ || casasObjetivo.empty()) {
    Caminar(false);
    return;
  }
  if (const NavMeshAgent* a = agent.get()) {
    const glm::vec3 v = a->velocity();
    Caminar(glm::dot(v, v) > kUmbralCaminar2);
  }

  if (Transform* jugador = CandidatoAtaqueCercano(); jugador && ahora() >= proximoAtaqueCercano) {
    ataqueCercano_.start(AtaqueCercano(jugador->handle()));
    return;
  }

  if (indiceCasaActual >= 0 && indiceCasaActual < static_cast<int>(casasObjetivo.size())) {
    Transform* casa = casasObjetivo[static_cast<std::size_t>(indiceCasaActual)].get();
    if (!casa || !casa->gameObject().activeInHierarchy()) {
      MoverAlSiguienteObjetivoValido();
      return;
    }
    if (alAlcance(*casa, distanciaLlegada)) destruccion_.start(DestruirCasa(casa->handle()));
  }

  if (!llamandoOleada_) llamada_.start(ActivarOleadaEspecial());
}

void IronmawControlador::ActivarModoAgresivo() {
  modoAgresivo = true;
  if (NavMeshAgent* a = agent.get()) a->speed = velocidadAgresiva;
  dañoPorAtaqueACasa *= multiplicadorDañoAgresivo;
  dañoPorAtaqueAJugador *= multiplicadorDañoAgresivo;
}

// jugador1 first: with both in reach it is the one struck.
Transform* IronmawControlador::CandidatoAtaqueCercano() const {
  for (const Handle<Transform>* h : {&jugador1, &jugador2})
    if (Transform* jugador = h->get(); jugador && alAlcance(*jugador, rangoAtaqueCercano)) return jugador;
  return nullptr;
}

// enAtaqueCercano_ is held by the slot while this runs.
Routine IronmawControlador::AtaqueCercano(Handle<Transform> jugador) {
  DetenerCamino();
  if (Transform* j = jugador.get()) {
    const glm::vec3 yo = transform().position();
    const glm::vec3 objetivo = j->position();
    transform().lookAt({objetivo.x, yo.y, objetivo.z});
  }
  Animar(world().random().range(0, 2) == 0 ? Anim_Pisoton : Anim_Manotazo);
  ReproducirSonido(sonidosManotazoYPisoton, volumenAtaqueJugador);

  co_await seconds(kDuracionGolpe);
  // No second reach test: whoever was in reach when the blow began takes it.
  if (Transform* j = jugador.get()) applyDamage(j->gameObject(), dañoPorAtaqueAJugador);

  MoverAlSiguienteObjetivoValido();
  proximoAtaqueCercano = ahora() + tiempoEntreAtaquesCercanos;
}

// destruyendo_ is held by the slot while this runs.
Routine IronmawControlador::DestruirCasa(Handle<Transform> casa) {
  DetenerCamino();
  Animar(Anim_DestruirCasa);
  ReproducirSonido(sonidosAtaqueCasa, volumenAtaqueCasa);

  co_await seconds(kDuracionGolpe);
  if (Transform* t = casa.get()) {
    // The house object's own health only: a point under a house that carries
    // none is skipped, never the house above it.
    if (SaludEntidad* salud = t->gameObject().getComponent<SaludEntidad>()) {
      salud->RecibirDaño(dañoPorAtaqueACasa);
      // A house that stands keeps the index: it is smashed again next frame.
      if (salud->saludActual <= 0) {
        InstanciarYDestruirEfecto(efectoCasaDesactivada, t->position());
        t->gameObject().setActive(false);
        ++indiceCasaActual;
      }
    } else {
      ++indiceCasaActual;
    }
  } else {
    ++indiceCasaActual;  // gone during the wind-up: nothing left to smash
  }
  MoverAlSiguienteObjetivoValido();
}

// llamandoOleada_ is held by the slot through the wind-up and the pause.
Routine IronmawControlador::ActivarOleadaEspecial() {
  DetenerCamino();
  Animar(Anim_LanzarOleada);
  ReproducirSonido(sonidosLlamarOleada, volumenOleada);

  co_await seconds(kDuracionGolpe);
  if (Oleadas* oleadas = scriptOleadas.get()) oleadas->LanzarOleadaExtraSinMusica(indiceOleadaIronmaw);
  MoverAlSiguienteObjetivoValido();

  co_await seconds(tiempoEntreOleadas);
}

void IronmawControlador::ReproducirSonido(const std::vector<Asset<AudioClip>>& clips, float volumen) {
  AudioSource* fuente = audioSource.get();
  if (clips.empty() || !fuente) return;
  const auto i = static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())));
  if (!clips[i]) return;
  fuente->volume = volumen;
  fuente->playOneShot(clips[i]);
}

void IronmawControlador::MoverAlSiguienteObjetivoValido() {
  const int total = static_cast<int>(casasObjetivo.size());
  while (indiceCasaActual < total) {
    Transform* casa = casasObjetivo[static_cast<std::size_t>(indiceCasaActual)].get();
    if (casa && casa->gameObject().activeInHierarchy()) {
      if (NavMeshAgent* a = agent.get()) a->setDestination(casa->position());
      return;
    }
    ++indiceCasaActual;
  }
  DetenerCamino();  // no house left: the boss stands
}

void IronmawControlador::DetenerCamino() {
  if (NavMeshAgent* a = agent.get()) a->resetPath();
}

void IronmawControlador::Animar(std::string_view trigger) {
  if (Animator* a = animator.get()) a->setTrigger(trigger);
}

void IronmawControlador::Caminar(bool valor) {
  if (Animator* a = animator.get()) a->setBool(Anim_Walking, valor);
}

void IronmawControlador::MorirIronmaw() {
  if (yaMurio) return;
  yaMurio = true;
  if (ironmawConAnimacionDeMuerte) {
    if (GameObject* muerte = world().instantiate(ironmawConAnimacionDeMuerte, transform().position(), transform().rotation()))
      muerte->setActive(true);
  }
  world().destroy(gameObject());
}

// The copy is removed by the world, not by a routine of the boss: an effect
// left while the boss dies still goes.
void IronmawControlador::InstanciarYDestruirEfecto(const Template& plantilla, const glm::vec3& posicion) {
  if (!plantilla) return;
  GameObject* copia = world().instantiate(plantilla, posicion, glm::quat(1, 0, 0, 0));
  if (!copia) return;
  copia->setActive(true);
  const Animator* anim = copia->getComponent<Animator>();
  world().destroy(*copia, anim ? anim->currentState(0).length : kVidaEfectoSinAnimacion);
}

void IronmawControlador::onTriggerEnter(Collider& otro) {
  GameObject& arbol = otro.gameObject();
  if (!layerArboles.contains(arbol.layer()) || !arbol.activeInHierarchy()) return;
  InstanciarYDestruirEfecto(efectoArbolDesactivado, arbol.transform().position());
  arbol.setActive(false);
}

}  // namespace savia
