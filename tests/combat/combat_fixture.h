#pragma once
// Builds the cast of the combat tests from code: zombies, friendly targets,
// obstacles, ground and projectile templates, on the project's layers.
#include <glm/glm.hpp>

#include <string>

#include "combat/brisel_por_centro.h"
#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "combat/zombie_contador.h"
#include "platform/audio/audio_clip.h"
#include "combat/damage.h"
#include "platform/physics/physics.h"
#include "support/world_fixture.h"

namespace savia::test {

constexpr int kCapaJugador = 8;
constexpr int kCapaZombies = 9;
constexpr int kCapaSuelo = 12;
constexpr int kCapaObstaculo = 13;
constexpr int kCapaAliados = 15;

// Counts projectile hit reactions, standing in for a zombie's movement.
class ReaccionContada : public Component, public ImpactReaction {
  SAVIA_COMPONENT(ReaccionContada)
 public:
  int impactos = 0;
  void ActivarImpacto() override { ++impactos; }
};

// A silent clip of the given length, made in code.
Asset<AudioClip> clipDePrueba(const std::string& nombre, float segundos);

class CombatTest : public WorldTest {
 public:
  // A zombie root with its counter, hit reaction and a sphere collider.
  GameObject& zombie(const std::string& nombre, const glm::vec3& posicion, int salud = 100, float radio = 0.5f);
  // A friendly target (hero, ally, house) with its health and a sphere collider.
  GameObject& amigo(const std::string& nombre, const glm::vec3& posicion, float salud = 100, bool destruirAlMorir = false);
  GameObject& obstaculo(const std::string& nombre, const glm::vec3& posicion, const glm::vec3& tamano,
                        int capa = kCapaObstaculo, bool trigger = false);
  // A hero-sized dynamic body standing with its feet at `posicion` (capsule
  // 2 high above them), with SimpleGravity checking a "Pies" child on the
  // ground layer.
  GameObject& cuerpo(const std::string& nombre, const glm::vec3& posicion, bool conGravedad = true);
  // Flat ground whose top face is at y = 0.
  GameObject& suelo();
  // An inactive projectile template aimed at the three layers of this fixture.
  GameObject& plantillaBrisel(const std::string& nombre = "Brisel");
  // A clone of the template flying from `desde` along `direccion`.
  BriselPorCentro& disparar(GameObject& plantilla, const glm::vec3& desde, const glm::vec3& direccion);

  static int saludDe(GameObject& zombie) { return zombie.getComponent<ZombieContador>()->salud; }
  static int impactosDe(GameObject& zombie) { return zombie.getComponent<ReaccionContada>()->impactos; }
  static float vidaDe(GameObject& amigo) { return amigo.getComponent<SaludEntidad>()->saludActual; }
  int vivos(const std::string& nombre) { return static_cast<int>(world().findAll(nombre, true).size()); }
};

}  // namespace savia::test
