#include "level/caida_del_mundo.h"

#include <algorithm>

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigid_body.h"

namespace savia {

SAVIA_REGISTER(CaidaDelMundo)

namespace {

// The object a fall acts on: the one carrying the health, else the object itself.
template <class Salud>
GameObject& duenoDeLaSalud(GameObject& o) {
  Salud* s = findOnSelfOrAncestors<Salud>(o);
  return s ? s->gameObject() : o;
}

void anadirUnaVez(std::vector<Handle<GameObject>>& lista, GameObject& o) {
  const Handle<GameObject> h = o.handle();
  if (std::find(lista.begin(), lista.end(), h) == lista.end()) lista.push_back(h);
}

}  // namespace

void CaidaDelMundo::Recoger(LayerMask capas, std::vector<Handle<GameObject>>& caidos) const {
  caidos.clear();
  for (int capa = 0; capa < kLayerCount; ++capa) {
    if (!capas.contains(capa)) continue;
    for (GameObject* o : world().activeObjectsOnLayer(capa))
      if (o->transform().position().y < alturaMinima) anadirUnaVez(caidos, *o);
  }
}

void CaidaDelMundo::update() {
  // Collected first: putting a hero back or killing a zombie changes the
  // layers' lists of active objects.
  Recoger(capasHeroes, heroesCaidos_);
  Recoger(capasZombies, zombiesCaidos_);
  for (const Handle<GameObject>& h : heroesCaidos_)
    if (GameObject* o = h.get()) DevolverHeroe(duenoDeLaSalud<SaludEntidad>(*o));
  for (const Handle<GameObject>& h : zombiesCaidos_)
    if (GameObject* o = h.get()) MatarZombie(*o);
}

void CaidaDelMundo::DevolverHeroe(GameObject& heroe) {
  GameObject* aparicion = world().find(kNombreAparicion);
  SaludEntidad* salud = heroe.getComponent<SaludEntidad>();
  if (!aparicion) {
    if (!avisadoSinAparicion_)
      world().log().warning("CaidaDelMundo: no hay ningún objeto \"{0}\" al que devolver a '{1}'; cae del todo.",
                            kNombreAparicion, heroe.name());
    avisadoSinAparicion_ = true;
    // Nowhere to put it back: the fall takes all its health (its revive flow).
    if (salud) salud->RecibirDaño(std::max(salud->saludActual, 1.f));
    else heroe.setActive(false);
    return;
  }
  const glm::vec3 destino = aparicion->transform().position();
  if (RigidBody* cuerpo = heroe.getComponent<RigidBody>()) {
    cuerpo->movePosition(destino);
    cuerpo->setVelocity(glm::vec3(0));
  } else {
    heroe.transform().setPosition(destino);
  }
  if (NavMeshAgent* agente = heroe.getComponent<NavMeshAgent>(); agente && agente->isActiveAndEnabled())
    agente->warp(destino);
  if (salud && dañoPorCaida > 0) salud->RecibirDaño(dañoPorCaida);
}

void CaidaDelMundo::MatarZombie(GameObject& zombie) {
  if (ZombieContador* contador = findOnSelfOrAncestors<ZombieContador>(zombie)) {
    contador->ensureStarted();
    if (contador->salud > 0) contador->RecibirImpacto(std::max(contador->salud, contador->saludMaxima));
    return;
  }
  // A health that is not a zombie's dies its own death too; bare objects go.
  if (SaludEntidad* salud = findOnSelfOrAncestors<SaludEntidad>(zombie)) {
    if (salud->saludActual > 0) salud->RecibirDaño(salud->saludActual);
    return;
  }
  world().destroy(zombie);
}

}  // namespace savia
