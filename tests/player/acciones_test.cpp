// The game's own action maps (assets/input/acciones.json).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace savia::test {
namespace {

nlohmann::json mapaJugador() {
  std::ifstream in(std::filesystem::path(SAVIA_ASSETS_DIR) / "input" / "acciones.json");
  const auto doc = nlohmann::json::parse(in, nullptr, true, true);
  for (const auto& m : doc["maps"])
    if (m["name"] == "Jugador") return m;
  return {};
}

// Holding E to revive a companion must not throw a bomb: the bomb has keys
// of its own that no other action of the player's map shares.
TEST(AccionesTest, EveryKeyOfThePlayersMapDoesOneThingAndTheBombHasItsOwn) {
  const auto mapa = mapaJugador();
  ASSERT_FALSE(mapa.is_null());
  std::map<std::string, std::string> duenoDe;  // binding -> action
  bool hayBomba = false;
  for (const auto& accion : mapa["actions"]) {
    const std::string nombre = accion["name"];
    hayBomba = hayBomba || nombre == "Bomb";
    for (const auto& enlace : accion["bindings"]) {
      if (!enlace.contains("key") && !enlace.contains("mouseButton")) continue;
      const std::string clave = enlace.dump();
      auto [it, nueva] = duenoDe.emplace(clave, nombre);
      EXPECT_TRUE(nueva) << clave << " is bound to " << it->second << " and " << nombre;
    }
  }
  EXPECT_TRUE(hayBomba);
  EXPECT_EQ(duenoDe[R"({"key":"E"})"], "Interact");
  EXPECT_EQ(duenoDe[R"({"key":"G"})"], "Bomb");
}

}  // namespace
}  // namespace savia::test
