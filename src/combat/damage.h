#pragma once
// The one road every hit and heal of the game takes: find the health component
// on the struck collider's object or its nearest ancestor that has one, and
// act on it directly. Projectiles, bites, explosions, mines and healers all go
// through these helpers, so the lookup rule lives in a single place.
#include "platform/core/object.h"

namespace savia {

class Collider;
class SaludEntidad;
class ZombieContador;

// The first component of type T on `object`, or on its nearest ancestor that
// has one (inactive ancestors included: a collider that was struck is on an
// active object anyway). T may also be an interface that components implement.
template <class T>
T* findOnSelfOrAncestors(GameObject& object) {
  return object.getComponentInParent<T>(true);
}
template <class T>
T* findOnSelfOrAncestors(const Component& struck) {
  return findOnSelfOrAncestors<T>(struck.gameObject());
}

// What a target does when a projectile strikes it, besides losing health (the
// zombies' short stun). Zombie movement components implement it; the hero
// projectile finds it with findOnSelfOrAncestors like the health.
class ImpactReaction {
 public:
  virtual ~ImpactReaction() = default;
  virtual void ActivarImpacto() = 0;
};

// Float damage aimed at a whole-number health: truncated toward zero,
// saturating at the int range, NaN as 0 (a bad amount must not wrap around).
int truncateDamage(float amount);

// Damage ---------------------------------------------------------------------
// Each returns the component that received the hit, or null when the struck
// object and its ancestors carry none (not an error: scenery gets hit too).
SaludEntidad* applyDamage(GameObject& struck, float amount);
SaludEntidad* applyDamage(const Collider& struck, float amount);
ZombieContador* applyZombieDamage(GameObject& struck, int amount);
ZombieContador* applyZombieDamage(const Collider& struck, int amount);
ImpactReaction* triggerImpactReaction(GameObject& struck);
ImpactReaction* triggerImpactReaction(const Collider& struck);

// Healing --------------------------------------------------------------------
// Raises the health to the smaller of current + amount and the maximum. No
// event, no pop, no redraw: healers redraw the way their own rules say.
void raiseHealth(SaludEntidad& target, float amount);
// Heals the health found on `struck` or its nearest ancestor, then sends the
// named redraw message to `struck` itself (so a health that sits on an
// ancestor is healed but redrawn only on its next change).
SaludEntidad* applyHeal(GameObject& struck, float amount);
SaludEntidad* applyHeal(const Collider& struck, float amount);
// Heals and redraws by a direct call.
void healAndRedraw(SaludEntidad& target, float amount);
// Heals and sends the named redraw message to the health's own object (no
// receiver required), as the hero heals do.
void healAndSendRedraw(SaludEntidad& target, float amount);

}  // namespace savia
