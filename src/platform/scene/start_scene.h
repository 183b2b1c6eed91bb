#pragma once
#include <string>

namespace savia {

class World;

// The scene a run opens with when the command line names none: the
// "startScene" text of the project file (assets/project.json). Empty, with
// one line in `error` naming the file (and position) when it names none.
std::string startSceneName(const World& world, std::string& error);

}  // namespace savia
