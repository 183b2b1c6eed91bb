#include "platform/render/terrain.h"

namespace savia {

SAVIA_REGISTER(Terrain)

void Terrain::reflect(Reflect<Terrain>& r) {
  r.field("size", &Terrain::size)
      .field("detailObjectDensity", &Terrain::detailObjectDensity)
      .field("detailObjectDistance", &Terrain::detailObjectDistance)
      .field("wavingGrassStrength", &Terrain::wavingGrassStrength)
      .field("wavingGrassSpeed", &Terrain::wavingGrassSpeed)
      .field("wavingGrassAmount", &Terrain::wavingGrassAmount)
      .field("wavingGrassTint", &Terrain::wavingGrassTint);
}

}  // namespace savia
