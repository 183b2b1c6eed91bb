#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace savia {

class World;
class GameObject;

struct SceneLoadResult {
  bool ok = false;
  std::vector<std::string> errors;  // "file:line:column: /pointer: message"
  std::vector<GameObject*> roots;   // detached, ready to enter the world
};

// Reads a whole scene file into detached objects. Nothing is kept when there
// is any error: a scene loads completely or not at all.
SceneLoadResult loadSceneFile(World& world, const std::filesystem::path& file);
SceneLoadResult loadSceneText(World& world, std::string_view text, const std::filesystem::path& nameForErrors);

struct TemplateLoadResult {
  GameObject* root = nullptr;  // detached; null on errors
  std::vector<std::string> errors;
};
TemplateLoadResult loadTemplateFile(World& world, const std::filesystem::path& file);

}  // namespace savia
