/*
 * Builds render texture descriptions from a JSON file or from code; no pixels are allocated here.
 * Both ways limit each side to 1..16384, but a file with a bad side is refused with an error,
 * while create clamps the number.
 */
#include "platform/render/render_texture.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace savia {

namespace {
constexpr int kMaxSide = 16384;

bool readSide(const nlohmann::json& doc, const char* key, const std::filesystem::path& file, int& out, std::string& error) {
  auto it = doc.find(key);
  // An absent key is not an error, so an empty object {} loads as 256 by 256.
  if (it == doc.end()) return true;  // keeps the default
  // The type test comes first because get would throw on a string. A fractional form such as 512.0
  // is refused as well.
  if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kMaxSide) {
    error = fmt::format("{}: \"{}\" debe ser un número entero entre 1 y {}", file.string(), key, kMaxSide);
    return false;
  }
  out = it->get<int>();
  return true;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::loadAsset(World&, const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("No se pudo abrir la textura de render {}", file.string());
    return nullptr;
  }
  // The false argument turns parse exceptions off; broken text comes back as a discarded value,
  // tested next.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = fmt::format("{}: una textura de render es un objeto JSON {{\"width\", \"height\"}}", file.string());
    return nullptr;
  }
  auto tex = std::make_shared<RenderTexture>();
  tex->name = file.stem().string();
  if (!readSide(doc, "width", file, tex->width, error) || !readSide(doc, "height", file, tex->height, error)) return nullptr;
  return tex;
}

Asset<RenderTexture> RenderTexture::create(int width, int height, std::string name) {
  auto tex = std::make_shared<RenderTexture>();
  tex->width = std::clamp(width, 1, kMaxSide);
  tex->height = std::clamp(height, 1, kMaxSide);
  tex->name = std::move(name);
  return {tex, ""};
}

}  // namespace savia
