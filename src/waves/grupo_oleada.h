#pragma once
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "waves/datos_oleada.h"

namespace savia {

// An optional variant in a data file: null (or absent) for none.
template <>
struct FieldCodec<std::optional<DatosOleada>> {
  static void load(std::optional<DatosOleada>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (v.is_null()) return out.reset();
    out.emplace();
    FieldCodec<DatosOleada>::load(*out, v, ctx, at);
  }
  static json save(const std::optional<DatosOleada>& v) { return v ? FieldCodec<DatosOleada>::save(*v) : json(nullptr); }
  static json dump(const std::optional<DatosOleada>& v, const LayerNames& names) {
    return v ? dumpField(*v, names) : json(nullptr);
  }
  static void copy(std::optional<DatosOleada>& dst, const std::optional<DatosOleada>& src, CloneContext& ctx) {
    if (!src) return dst.reset();
    dst.emplace();
    FieldCodec<DatosOleada>::copy(*dst, *src, ctx);
  }
};

// One wave: its alternative contents, one of which is drawn per scene.
struct GrupoOleada {
  SAVIA_RECORD(GrupoOleada)
  SAVIA_FIELD(std::vector<DatosOleada>, variantes);
  // Level data may fix the variant of a group that has no alternatives; it is
  // written under the key "varianteElegida", like the drawn one it stands for.
  SAVIA_NAMED_FIELD("varianteElegida", std::optional<DatosOleada>, variantePreestablecida);
  // State: index of the drawn variant in `variantes`, -1 before the draw.
  SAVIA_STATE(int, indiceElegido) = -1;

  // The variant this wave plays: the drawn one, else the preset one, else none.
  DatosOleada* varianteElegida() {
    if (indiceElegido >= 0 && indiceElegido < static_cast<int>(variantes.size()))
      return &variantes[static_cast<std::size_t>(indiceElegido)];
    return variantePreestablecida ? &*variantePreestablecida : nullptr;
  }
  const DatosOleada* varianteElegida() const { return const_cast<GrupoOleada*>(this)->varianteElegida(); }
  // Position of the chosen variant in `variantes`; -1 when it is not one of
  // them (none drawn, or a preset one).
  int indiceVarianteElegida() const {
    return indiceElegido >= 0 && indiceElegido < static_cast<int>(variantes.size()) ? indiceElegido : -1;
  }
};

}  // namespace savia
