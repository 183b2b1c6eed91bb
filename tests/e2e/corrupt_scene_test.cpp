// A damaged copy of the battle scene is refused with an error that names the
// file and the fault; the game exits cleanly instead of crashing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.h"

namespace savia::e2e {
namespace {

// Writes a damaged copy of one scene into the test's scratch folder, starts the game binary on it
// and checks how the load is refused. Each row of the damage table pairs a function that turns the
// intact text into the damaged one with a fragment the output must then contain. The parameterised
// test runs once per row, so a new kind of damage needs only a new row.
const fs::path kEscena = fs::path(SAVIA_ASSETS_DIR) / "scenes" / "Zona1.json";

std::string reemplazarPrimero(std::string texto, const std::string& de, const std::string& a) {
  const std::size_t at = texto.find(de);
  // A fragment that is gone fails the test here; otherwise the unchanged scene would be run as if
  // it were damaged. Only the first match is replaced.
  EXPECT_NE(at, std::string::npos) << "the battle scene no longer holds " << de;
  if (at != std::string::npos) texto.replace(at, de.size(), a);
  return texto;
}

struct Dano {
  const char* nombre;
  // A plain function pointer is enough because the table's lambdas capture nothing.
  std::string (*aplicar)(const std::string& escena);
  const char* mensaje;  // part of the error line
};

// The explicit length 11 in the "not text" row keeps its zero bytes, where a plain C string would
// end.
const Dano kDanos[] = {
    {"cut in half", [](const std::string& e) { return e.substr(0, e.size() / 2); }, "syntax error"},
    {"empty", [](const std::string&) { return std::string(); }, "syntax error"},
    {"not text", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11); }, "syntax error"},
    {"a number given as text",
     [](const std::string& e) { return reemplazarPrimero(e, "\"tiempoDeEspera\": 60", "\"tiempoDeEspera\": \"mucho\""); },
     "/tiempoDeEspera: expected a number"},
    {"an unknown component",
     [](const std::string& e) { return reemplazarPrimero(e, "\"type\": \"PauseUI\"", "\"type\": \"PauseUII\""); },
     "unknown component type \"PauseUII\""},
    {"a dangling reference",
     [](const std::string& e) { return reemplazarPrimero(e, "{\"ref\": \"refuerzos\"}", "{\"ref\": \"nadie\"}"); },
     "no object has the id \"nadie\""},
    {"a missing template",
     [](const std::string& e) {
       return reemplazarPrimero(e, "\"templates/casas/CasaRoja.json\"", "\"templates/casas/NoExiste.json\"");
     },
     "the asset \"templates/casas/NoExiste.json\" does not exist"},
};

class CorruptSceneTest : public E2eTest, public ::testing::WithParamInterface<Dano> {};

TEST_P(CorruptSceneTest, IsRefusedWithAClearErrorAndNoCrash) {
  const std::string original = slurp(kEscena);
  ASSERT_FALSE(original.empty()) << kEscena;
  const fs::path copia = dir() / "Zona1.json";
  {
    // The inner block closes the stream, so the whole copy is written before the game opens it.
    // Binary mode leaves the damaged bytes as they are.
    std::ofstream out(copia, std::ios::binary);
    out << GetParam().aplicar(original);
  }
  RunResult r = run({"--headless", "--scene", copia.string(), "--frames", "10"});
  // A run killed by a signal would give 128 plus the signal number here, so 3 also rules out a
  // crash.
  EXPECT_EQ(r.exit, 3) << "a refused start scene ends with its own exit code, not a crash\n" << r.err << r.out;
  EXPECT_EQ(r.err, "savia: the scene \"" + copia.string() + "\" cannot be loaded (see the errors above)\n");
  const std::string prefijo = "[ERROR] " + copia.string() + ":";
  const std::size_t at = r.out.find(prefijo);
  ASSERT_NE(at, std::string::npos) << "the error names the damaged file:\n" << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find(GetParam().mensaje), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("[ERROR] No se pudo cargar la escena \"" + copia.string() + "\"; la escena actual sigue"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Damage, CorruptSceneTest, ::testing::ValuesIn(kDanos),
                         [](const ::testing::TestParamInfo<Dano>& info) {
                           std::string n;
                           // Test names may not hold spaces: "cut in half" is listed as
                           // "cut_in_half".
                           for (char c : std::string(info.param.nombre)) n += c == ' ' ? '_' : c;
                           return n;
                         });

}  // namespace
}  // namespace savia::e2e
