#include "platform/data/project_settings.h"

#include "platform/core/world.h"
#include "platform/data/json_file.h"
#include "platform/data/json_locator.h"
#include "platform/data/load_context.h"

namespace savia {

void loadProjectSettings(World& world, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string text, error;
  nlohmann::json doc;
  if (!readTextFile(file, text, error) || !parseDataText(text, file, doc, error)) {
    world.log().error("{0}", error);
    return;
  }
  LoadContext ctx(world, file, JsonLocator(text));
  if (doc.is_object() && doc.contains("layers")) {
    const nlohmann::json& layers = doc["layers"];
    if (!layers.is_object()) {
      ctx.error("/layers", "expected an object of layer names to numbers");
    } else {
      for (auto it = layers.begin(); it != layers.end(); ++it) {
        const std::string at = "/layers/" + escapePointerToken(it.key());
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
