#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/data/asset_store.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Two kinds of asset made from the same kind of file.
struct Nota {
  std::string texto;
  static std::shared_ptr<Nota> loadAsset(World&, const std::filesystem::path& file, std::string&) {
    std::ifstream in(file);
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_shared<Nota>(Nota{ss.str()});
  }
};
struct Cifra {
  long valor = 0;
  static std::shared_ptr<Cifra> loadAsset(World&, const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    auto c = std::make_shared<Cifra>();
    if (!(in >> c->valor)) {
      error = "not a number";
      return nullptr;
    }
    return c;
  }
};

class AssetStoreTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir);
    std::ofstream(o.assetsDir / "siete.txt") << "7";
    std::ofstream(o.assetsDir / "hola.txt") << "hola";
    return o;
  }
  AssetStore& store() { return world().service<AssetStore>(); }
};

TEST_F(AssetStoreTest, APathIsOneKindOfAssetLoadedOnce) {
  std::string error;
  Asset<Cifra> siete = store().load<Cifra>("siete.txt", error);
  ASSERT_TRUE(siete) << error;
  EXPECT_EQ(siete->valor, 7);
  EXPECT_EQ(store().load<Cifra>("siete.txt", error).get(), siete.get()) << "kept for the whole run";

  // The same file asked for as another kind is refused, not reinterpreted.
  EXPECT_FALSE(store().load<Nota>("siete.txt", error));
  EXPECT_EQ(error, "the asset \"siete.txt\" is already in use as another kind of asset");

  // A file that fails to load is not kept: asking again tries again.
  error.clear();
  EXPECT_FALSE(store().load<Cifra>("hola.txt", error));
  EXPECT_EQ(error, "not a number");
  Asset<Nota> hola = store().load<Nota>("hola.txt", error);
  ASSERT_TRUE(hola) << error;
  EXPECT_EQ(hola->texto, "hola");
}

}  // namespace
}  // namespace savia::test
