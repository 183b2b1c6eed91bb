/*
 * Reads the project file's layer table into the world's layer names and logs whatever is wrong
 * with it. Errors are gathered in a LoadContext, so each carries its place in the file, and are
 * logged together at the end.
 */
#include "platform/data/project_settings.h"

#include <fmt/format.h>

#include "platform/data/codecs.h"

#include "platform/core/world.h"
#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"
#include "platform/data/load_context.h"

namespace savia {

void loadProjectSettings(World& world, const std::filesystem::path& file) {
  std::error_code ec;
  // With the error code passed, exists() does not throw; a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::exists(file, ec)) return;
  std::string text, error;
  nlohmann::json doc;
  if (!readTextFile(file, text, error) || !parseDataText(text, file, doc, error)) {
    world.log().error("{0}", error);
    return;
  }
  LoadContext ctx(world, file, JsonLocator(text));
  // A file that is not an object, or names none of the keys, is refused
  // here: later errors ("the layer ... does not exist") would not name it.
  if (!doc.is_object()) {
    ctx.error("", "a project file holds an object with a \"layers\" object, got " + jsonTypeName(doc));
  } else {
    // "startScene" is accepted as a key, but its value is not read here.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "layers" && it.key() != "startScene")
        ctx.error("/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
    if (!doc.contains("layers")) ctx.error("", "a project file needs a \"layers\" object of layer names to numbers");
  }
  if (doc.is_object() && doc.contains("layers")) {
    const nlohmann::json& layers = doc["layers"];
    if (!layers.is_object()) {
      ctx.error("/layers", "expected an object of layer names to numbers");
    } else {
      for (auto it = layers.begin(); it != layers.end(); ++it) {
        const std::string at = "/layers/" + escapePointerToken(it.key());
        // Compared as long long before narrowing to int, so that a number such as 4294967296
        // cannot wrap round to layer 0. Entries are applied one by one: {"a": 3, "b": 40} names
        // layer 3 and reports only "b".
        if (!it.value().is_number_integer() || it.value().get<long long>() < 0 || it.value().get<long long>() >= kLayerCount)
          ctx.error(at, "expected a layer number 0..31");
        else
          world.layers().set(it.value().get<int>(), it.key());
      }
    }
  }
  for (auto& e : ctx.errors()) world.log().error("{0}", e);
}

}  // namespace savia
