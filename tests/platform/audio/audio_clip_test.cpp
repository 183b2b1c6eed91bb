/*
 * Feeds byte buffers to the WAV and Ogg Vorbis decoders and checks the samples that come out, or
 * the error text when the input is refused. WAV input is synthesised with encodeWav() and then
 * patched at fixed header offsets, while Ogg input starts from a recorded tone that is damaged in
 * memory. Refusals must name both the file and the reason. The last test goes through a world's
 * AssetStore instead, to check path lookup, sharing of loaded clips and the report for a missing
 * file.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/world_fixture.h"
#include "platform/data/asset_store.h"

namespace savia::test {
namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// check the size or the decode result.
std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> ramp(std::size_t n) {
  std::vector<std::int16_t> s(n);
  // Steps of 997 run over the whole 16-bit range and wrap: sample 0 is -32768, sample 1 is -31771,
  // and sample 66 has wrapped to -32502. The inner cast to int is needed because the subtraction
  // would otherwise be unsigned.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(static_cast<int>(i * 997 % 65536) - 32768);
  return s;
}

// Writes little-endian, the byte order of RIFF fields, over four bytes that must already exist:
// the vector is not grown.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(AudioClipWav, DecodesPcmLayouts) {
  struct Case {
    const char* what;
    int rate, channels, bits;
    std::size_t frames;
  };
  const Case cases[] = {
      {"16-bit mono", 22050, 1, 16, 2205},
      {"16-bit stereo", 44100, 2, 16, 441},
      {"8-bit mono, odd data size (padded)", 8000, 1, 8, 801},
      {"8-bit stereo", 11025, 2, 8, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto samples = ramp(c.frames * static_cast<std::size_t>(c.channels));
    auto bytes = encodeWav(c.rate, c.channels, samples, c.bits);
    // A chunk after the data must be skipped, padding included.
    const char list[] = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b'};
    // The extra chunk is a four-byte id, a size of 2 and two payload bytes. After the 801-byte
    // data chunk it starts one pad byte later, so a decoder that ignores padding would misread its
    // header.
    bytes.insert(bytes.end(), list, list + sizeof list);
    // The RIFF size at offset 4 does not count the first eight bytes of the file, and it has to
    // grow with the appended chunk.
    putU32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
    std::string error;
    auto clip = AudioClip::decode(bytes, "x.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(c.frames) / c.rate);
    ASSERT_EQ(clip->samples().size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Eight-bit storage keeps just the high byte, so the low one comes back as zero: -31771 >> 8
      // is -125, which decodes to -32000.
      const int expected = c.bits == 8 ? (samples[i] >> 8) * 256 : samples[i];
      ASSERT_EQ(clip->samples()[i], expected) << "sample " << i;
    }
  }
}

TEST(AudioClipWav, BadFilesAreRefusedWithTheReason) {
  auto good = encodeWav(8000, 1, ramp(100));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* fragment;
  };
  std::vector<Case> cases;
  cases.push_back({"not a WAV", {'h', 'o', 'l', 'a', 0, 0, 0, 0, 'x', 'x', 'x', 'x'}, "not a WAV file"});
  {
    auto b = good;
    // The data chunk's header still announces the full size, so 50 of the promised bytes are
    // absent.
    b.resize(b.size() - 50);
    cases.push_back({"truncated data", b, "truncated"});
  }
  {
    auto b = good;
    // Bits per sample is a 16-bit little-endian field; writing its low byte is enough because the
    // high byte is already zero. The format tag and channel count below are patched the same way.
    b[34] = 24;  // bits per sample
    cases.push_back({"24-bit", b, "only 8- and 16-bit PCM"});
  }
  {
    auto b = good;
    b[20] = 3;  // format tag: IEEE float
    cases.push_back({"float", b, "format 3"});
  }
  {
    auto b = good;
    b[22] = 6;  // channels
    cases.push_back({"six channels", b, "6 channels"});
  }
  {
    auto b = good;
    putU32(b, 24, 0);  // sample rate
    cases.push_back({"rate 0", b, "sample rate 0"});
  }
  {
    auto b = good;
    // Only the id changes. The chunk's size stays valid, so the decoder can step over it and reach
    // the data chunk without having seen a format.
    std::memcpy(b.data() + 12, "junk", 4);  // the fmt chunk becomes an unknown one
    cases.push_back({"no format chunk", b, "before its format chunk"});
  }
  {
    auto b = good;
    // Cutting at 36 bytes leaves the 12-byte RIFF header and the 24-byte format chunk, and removes
    // the data chunk's own 8-byte header as well.
    b.resize(44 - 8);  // header and fmt only
    cases.push_back({"no data chunk", b, "no data chunk"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // Calls the WAV decoder directly because the first case is not RIFF at all, and decode()
    // answers unknown content with a different message.
    EXPECT_FALSE(AudioClip::decodeWav(c.bytes, "sonidos/roto.wav", error));
    EXPECT_NE(error.find("sonidos/roto.wav"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

const std::filesystem::path kOgg = std::filesystem::path(SAVIA_TEST_DATA_DIR) / "audio/tono_440hz_0.5s.ogg";

TEST(AudioClipOgg, DecodesVorbisWithItsLength) {
  std::string error;
  auto clip = AudioClip::decode(readFile(kOgg), kOgg.string(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // 11025 frames at 22050 Hz are exactly half a second.
  EXPECT_EQ(clip->frames(), 11025u);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-6);
  // A 440 Hz sine at half scale: the peak is near 16384 and the signal
  // crosses zero about 2 × 440 times a second.
  int peak = 0, crossings = 0;
  const auto& s = clip->samples();
  for (std::size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    // A crossing is a change of sign between neighbours, with zero counted as positive. The index
    // check keeps i - 1 from wrapping on the first sample. Half a second of 440 Hz gives 440 × 2 ×
    // 0.5 = 440 crossings.
    if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  }
  // Vorbis is lossy, so the peak is compared with a wide margin instead of exactly.
  EXPECT_NEAR(peak, 16384, 1500);
  EXPECT_NEAR(crossings, 440, 10);
}

TEST(AudioClipOgg, DamagedFilesAreRefusedWithThePage) {
  const auto good = readFile(kOgg);
  // An unreadable test file would arrive here as an empty vector, and the index and the size
  // subtraction below would then be out of range.
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* fragment;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    // XOR with a non-zero value is sure to change the byte, whatever it held, so the checksum
    // stored in its Ogg page no longer matches.
    b[b.size() / 2] ^= 0x5a;
    cases.push_back({"flipped byte", b, "checksum mismatch"});
  }
  {
    auto b = good;
    b.resize(b.size() - 100);
    cases.push_back({"truncated", b, "truncated"});
  }
  {
    // The signature is right, but six bytes end well inside an Ogg page header, which takes at
    // least 27.
    std::vector<std::uint8_t> b = {'O', 'g', 'g', 'S', 0, 2};
    cases.push_back({"header only", b, "truncated"});
  }
  {
    auto b = good;
    // The pages before these bytes are intact; the three extra ones are too few to form another
    // page, and they must not be ignored.
    b.insert(b.end(), {'x', 'y', 'z'});
    cases.push_back({"trailing garbage", b, "damaged or truncated"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::decode(c.bytes, "musica.ogg", error));
    EXPECT_NE(error.find("musica.ogg"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(AudioClipFormats, UnknownContentIsRefused) {
  std::string error;
  const std::vector<std::uint8_t> mp3 = {'I', 'D', '3', 4, 0, 0, 0, 0};
  EXPECT_FALSE(AudioClip::decode(mp3, "voz.mp3", error));
  EXPECT_NE(error.find("voz.mp3: not a sound file"), std::string::npos) << error;
}

class AudioClipAssetTest : public WorldTest {
 public:
  // Puts the asset root inside the fixture's temporary directory, so a path such as
  // sounds/disparo.wav resolves to a file the test itself writes.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    return o;
  }
};

TEST_F(AudioClipAssetTest, LoadsThroughTheAssetStoreOnceAndReportsMissingFiles) {
  std::filesystem::create_directories(tempDir() / "assets/sounds");
  std::string error;
  ASSERT_TRUE(writeWavFile(tempDir() / "assets/sounds/disparo.wav", 8000, 1, ramp(4000), error)) << error;
  Asset<AudioClip> a = world().service<AssetStore>().load<AudioClip>("sounds/disparo.wav", error);
  ASSERT_TRUE(a) << error;
  // The clip's name is the file name without its folder or extension.
  EXPECT_EQ(a->name(), "disparo");
  EXPECT_FLOAT_EQ(a->length(), 0.5f);
  Asset<AudioClip> again = world().service<AssetStore>().load<AudioClip>("sounds/disparo.wav", error);
  // Comparing addresses shows that the second load returned the same clip instead of decoding the
  // file again. The first asset is still held at this point.
  EXPECT_EQ(again.get(), a.get());
  // This file appears after the store has already served loads, and it must be found without
  // rebuilding the world.
  std::filesystem::copy_file(kOgg, tempDir() / "assets/sounds/tono.ogg");
  Asset<AudioClip> ogg = world().service<AssetStore>().load<AudioClip>("sounds/tono.ogg", error);
  ASSERT_TRUE(ogg) << error;
  EXPECT_NEAR(ogg->length(), 0.5f, 1e-6);

  error.clear();
  EXPECT_FALSE(world().service<AssetStore>().load<AudioClip>("sounds/nada.wav", error));
  EXPECT_NE(error.find("sounds/nada.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace savia::test
