#pragma once
// Shared pieces of the end-to-end tests: runs of the built game binary with a
// private configuration folder, and lookups in state dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace savia::e2e {

namespace fs = std::filesystem;

struct RunResult {
  int exit = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p);

// A test with its own scratch folder (removed afterwards).
class E2eTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Runs `savia` with these arguments; standard input is empty, the
  // preferences live in the scratch folder. `wrapper` (e.g. xvfb-run and its
  // options) goes in front of the binary.
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {});
  const fs::path& dir() const { return dir_; }
  // Loads a scene of the game's assets into a fresh headless world (seed 1,
  // preferences in the scratch folder, console off), which replaces the one
  // loaded before and lives until the test ends.
  World& cargarEscena(const std::string& escena);

 private:
  fs::path dir_;
  std::unique_ptr<World> world_;
};

// Whether every line appears in `out`, each after the one before; the
// failure names the first missing or misplaced line and shows the output.
::testing::AssertionResult enOrden(const std::string& out, std::initializer_list<const char*> lineas);

// Dump lookups: the object of that path, and the first component of a type
// on it. Both fail the test (and return null) when missing.
const nlohmann::json* objeto(const nlohmann::json& dump, const std::string& path);
const nlohmann::json* componente(const nlohmann::json& objeto, const std::string& type);
// The paths of the dump's objects that carry a component of that type.
std::vector<std::string> conComponente(const nlohmann::json& dump, const std::string& type);

}  // namespace savia::e2e
