#pragma once
#include <filesystem>

namespace savia {

class World;

// Layer names and other project-wide settings; a missing file keeps the
// defaults, a malformed one is logged and keeps them too.
void loadProjectSettings(World& world, const std::filesystem::path& file);

}  // namespace savia
