/*
 * Reads the project file and returns its start scene name, or an empty string with `error` filled
 * in when the file cannot be read or parsed or the entry is absent or unusable.
 */
#include "platform/scene/start_scene.h"

#include <fmt/format.h>

#include "platform/core/world.h"
#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"

namespace savia {

std::string startSceneName(const World& world, std::string& error) {
  const std::filesystem::path file = world.options().assetsDir / "project.json";
  std::string text;
  nlohmann::json doc;
  if (!readTextFile(file, text, error) || !parseDataText(text, file, doc, error)) return {};
  if (!doc.is_object() || !doc.contains("startScene")) {
    error = fmt::format("{}: names no \"startScene\" to open the game with", file.string());
    return {};
  }
  const nlohmann::json& escena = doc["startScene"];
  // The type is tested first because get<std::string>() throws on a value that is not a string.
  if (!escena.is_string() || escena.get<std::string>().empty()) {
    // The parsed document carries no positions, so the line and column are looked up in the raw
    // text.
    const TextPosition at = JsonLocator(text).find("/startScene");
    error = fmt::format("{}:{}:{}: /startScene: expected the name of a scene", file.string(), at.line, at.column);
    return {};
  }
  return escena.get<std::string>();
}

}  // namespace savia
