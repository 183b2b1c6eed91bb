#pragma once
// `savia --check`: loads scenes and templates without running them and lists
// every error, so a level designer or a build can vet data files.
#include <string>
#include <vector>

#include "app/command_line.h"

namespace savia {

class World;

struct CheckReport {
  std::vector<std::string> errors;  // "FILE:LINE:COLUMN: /pointer: message", or what could not be found
  int scenes = 0;                   // files checked
  int templates = 0;
};

// Checks the scene `target` (a name or a path, as for --scene), or with "all"
// every scene under the assets folder's scenes/ and every template under its
// templates/. Each `SelectorDeJugador` of a scene checked also has every
// `escenasFinales` entry vetted: the scene exists and holds exactly one object
// named `nombrePuntoAparicion` and an `AparicionJugadorElegido`. Nothing
// enters the world and no component code runs.
CheckReport checkAssets(World& world, const std::string& target);

// Runs the check the command line asks for: prints every error and a summary
// on standard output; kExitOk when clean, kExitCheckFailed otherwise.
int runCheck(const CommandLine& commandLine);

}  // namespace savia
