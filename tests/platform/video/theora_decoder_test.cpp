/*
 * Runs the video decoder over the intro clip and over altered or unsuitable files. The good clip
 * is opened, advanced to its end and rewound, with frame numbers, times and pixels checked on the
 * way. The altered copies are made in memory from the clip's bytes, written to a temporary folder
 * and opened from there. Opening comes first, each successful advance moves one frame on, and only
 * then is there a picture to fetch. Errors come back through a string that stays empty at a normal
 * end.
 */
#include "platform/video/theora_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

const fs::path kIntro = fs::path(SAVIA_ASSETS_DIR) / "video" / "intro.ogv";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// vector, which the size check in the refusal test catches.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The clip with its picture widened to `width` pixels: the first page's
// Theora identification header is rewritten and the page's checksum made
// good again, so only the size is wrong.
std::vector<std::uint8_t> widened(std::vector<std::uint8_t> clip, std::uint32_t width) {
  constexpr std::size_t kBody = 28;  // the first page has one segment
  // Rounds up to whole 16-pixel blocks: 5120 gives 320, stored high byte first as 1 and 64.
  const std::uint32_t macroblocks = (width + 15) / 16;
  clip[kBody + 10] = static_cast<std::uint8_t>(macroblocks >> 8);
  clip[kBody + 11] = static_cast<std::uint8_t>(macroblocks);
  // The picture width takes three bytes, high byte first: 5120 goes in as 0, 20, 0.
  for (int i = 0; i < 3; ++i) clip[kBody + 14 + i] = static_cast<std::uint8_t>(width >> (16 - 8 * i));
  // Byte 27 holds the single segment's length, so this is the whole page, header and body.
  const std::size_t pageSize = kBody + clip[27];
  // The checksum is computed with its own four bytes at zero; with the old value left in, the
  // result would be wrong.
  for (std::size_t i = 22; i < 26; ++i) clip[i] = 0;
  std::uint32_t crc = 0;  // Ogg's: polynomial 0x04c11db7, nothing reflected
  for (std::size_t i = 0; i < pageSize; ++i) {
    crc ^= static_cast<std::uint32_t>(clip[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  // The checksum is stored low byte first, unlike the size fields above.
  for (int i = 0; i < 4; ++i) clip[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return clip;
}

struct Rgb {
  int r, g, b;
};

Rgb at(const VideoFrame& f, int x, int y) {
  // Rows run from the top, four bytes a pixel. The cast comes before the multiplication so that
  // the offset is worked out in size_t. There is no bounds check: x and y must lie inside the
  // picture.
  const std::uint8_t* p = f.rgba.data() + (static_cast<std::size_t>(y) * f.width + x) * 4;
  return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of rows y0..y1 (all columns) within `tolerance` of `c`.
int count(const VideoFrame& f, int y0, int y1, Rgb c, int tolerance) {
  int n = 0;
  // Row y1 itself is left out: 110 to 170 means 60 rows, or 38400 pixels at a width of 640.
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < f.width; ++x) n += near(at(f, x, y), c, tolerance) ? 1 : 0;
  return n;
}

double meanLuma(const VideoFrame& f) {
  double sum = 0;
  // The weights add up to 1, so the mean stays on the 0 to 255 scale; the step of 4 passes over
  // alpha. The picture must not be empty, as the sum is divided by its pixel count.
  for (std::size_t i = 0; i < f.rgba.size(); i += 4) sum += 0.3 * f.rgba[i] + 0.59 * f.rgba[i + 1] + 0.11 * f.rgba[i + 2];
  return sum / (static_cast<double>(f.rgba.size()) / 4);
}

// scripts/make-intro: 640x360 at 24 frames a second for 6 s, fading in from
// black over the first second; a green dusk, the title "SAVIA" (0xd8ff9a)
// above the middle, the motto (0xfff6d8) under it from 2 s on.
constexpr Rgb kTitle{216, 255, 154}, kMotto{255, 246, 216};

TEST(TheoraDecoderTest, TheIntroClipDecodesFrameByFrameWithItsPictures) {
  TheoraDecoder d;
  std::string error;
  ASSERT_TRUE(d.open(kIntro, error)) << error;
  EXPECT_EQ(d.width(), 640);
  EXPECT_EQ(d.height(), 360);  // the coded frame is 368 high: the picture is cropped
  EXPECT_DOUBLE_EQ(d.framesPerSecond(), 24);
  EXPECT_DOUBLE_EQ(d.lengthSeconds(), 6);
  EXPECT_EQ(d.frameIndex(), -1);
  VideoFrame none;
  EXPECT_FALSE(d.picture(none)) << "no picture before the first frame";

  VideoFrame first, middle;
  long frames = 0;
  while (d.advance(error)) {
    // The counter is raised at the end of the loop body, so here it equals the index of the frame
    // just decoded.
    ASSERT_EQ(d.frameIndex(), frames) << "frames come in order, none lost";
    EXPECT_DOUBLE_EQ(d.frameTime(), frames / 24.0);
    if (frames == 0) {
      ASSERT_TRUE(d.picture(first));
    }
    // Frame 72 falls at 72 / 24 = 3 s, after the fade-in and with the motto showing.
    if (frames == 72) {
      ASSERT_TRUE(d.picture(middle));
    }
    ++frames;
  }
  EXPECT_EQ(error, "") << "the end of the file is no error";
  EXPECT_EQ(frames, 144);
  EXPECT_FALSE(d.advance(error)) << "nothing after the end";

  ASSERT_EQ(middle.width, 640);
  ASSERT_EQ(middle.height, 360);
  ASSERT_EQ(middle.rgba.size(), 640u * 360 * 4);
  EXPECT_EQ(middle.index, 72);
  EXPECT_DOUBLE_EQ(middle.time, 3);
  EXPECT_LT(meanLuma(first), 8) << "the clip fades in from black";
  EXPECT_GT(meanLuma(middle), 30) << "at 3 s the picture is lit";
  // The title sits above the middle and the motto below it: an upside-down
  // picture or swapped colour channels fail here.
  EXPECT_GT(count(middle, 110, 170, kTitle, 30), 2000);
  // No pixel can count as both colours at this tolerance: the title's blue reaches 154 + 30 = 184
  // at most, the motto's starts at 216 - 30 = 186.
  EXPECT_EQ(count(middle, 200, 240, kTitle, 30), 0);
  EXPECT_GT(count(middle, 200, 240, kMotto, 30), 400);
  EXPECT_EQ(count(middle, 110, 170, kMotto, 30), 0);
  // A green dusk behind them: green leads in the background's corners.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 359}, std::pair{639, 359}}) {
    const Rgb c = at(middle, x, y);
    EXPECT_GT(c.g, c.r + 5) << x << "," << y;
    EXPECT_GT(c.g, c.b + 5) << x << "," << y;
  }
  for (std::size_t i = 3; i < middle.rgba.size(); i += 4) ASSERT_EQ(middle.rgba[i], 255) << "opaque";
}

TEST(TheoraDecoderTest, RewindStartsAgainFromTheFirstFrame) {
  TheoraDecoder d;
  std::string error;
  ASSERT_TRUE(d.open(kIntro, error)) << error;
  // Thirty advances end on index 29, since the first one gives index 0.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(d.advance(error)) << error;
  VideoFrame before, after;
  ASSERT_TRUE(d.picture(before));
  ASSERT_TRUE(d.rewind(error)) << error;
  EXPECT_EQ(d.frameIndex(), -1);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(d.advance(error)) << error;
  ASSERT_TRUE(d.picture(after));
  EXPECT_EQ(after.index, 29);
  // Every byte must match, so picture state left over from the first pass would show up here.
  EXPECT_EQ(after.rgba, before.rgba);
}

class BrokenClipTest : public WorldTest {
 public:
  fs::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path f = tempDir() / name;
    write(f, bytes);
    return f;
  }
};

TEST_F(BrokenClipTest, AFileThatIsNoPlayableClipIsRefusedNamingIt) {
  const std::vector<std::uint8_t> intro = bytesOf(kIntro);
  // Guards the fixed offsets used below, such as the flipped byte 1000 and the cut at 2000.
  ASSERT_GT(intro.size(), 200000u);
  std::vector<std::uint8_t> damagedHeader = intro;
  damagedHeader[1000] ^= 0x5a;  // inside the setup header's page: its checksum fails
  const std::string text = "esto no es un video\n";
  struct Case {
    const char* what;
    fs::path file;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", tempDir() / "no_existe.ogv", "does not exist"},
      {"empty", file("vacio.ogv", {}), "not an Ogg file"},
      {"text", file("texto.ogv", {text.begin(), text.end()}), "not an Ogg file"},
      {"sound only", fs::path(SAVIA_TEST_DATA_DIR) / "audio" / "tono_440hz_0.5s.ogg", "no Theora video stream"},
      {"cut inside the headers", file("cortado.ogv", {intro.begin(), intro.begin() + 2000}), "ends inside the video headers"},
      {"damaged headers", file("cabecera.ogv", damagedHeader), "damaged"},
      {"a folder", tempDir(), "not a file"},
      {"a picture too large", file("enorme.ogv", widened(intro, 5120)), "5120x360 is larger than 4096x4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheoraDecoder d;
    std::string error;
    EXPECT_FALSE(d.open(c.file, error));
    EXPECT_FALSE(d.isOpen());
    // A reverse search from position 0 can match only at the start, so this asks whether the
    // message begins with the file's path.
    EXPECT_EQ(error.rfind(c.file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(d.advance(error));
    VideoFrame f;
    EXPECT_FALSE(d.picture(f));
  }
}

TEST_F(BrokenClipTest, AWidenedPictureUnderTheLimitStillOpens) {
  // The rewritten header itself is sound: the same edit within the limit
  // opens, so the refusal above is the size's.
  const fs::path f = file("ancho.ogv", widened(bytesOf(kIntro), 1280));
  TheoraDecoder d;
  std::string error;
  ASSERT_TRUE(d.open(f, error)) << error;
  EXPECT_EQ(d.width(), 1280);
}

TEST_F(BrokenClipTest, DamageInsideTheFramesStopsTheDecodingThereWithAnError) {
  std::vector<std::uint8_t> bytes = bytesOf(kIntro);
  // Flipping all the bits changes each of the 16 bytes whatever it held, so the damage does not
  // depend on the clip's content.
  for (std::size_t i = 100000; i < 100016; ++i) bytes[i] ^= 0xff;  // a page about half way through
  const fs::path f = file("danado.ogv", bytes);
  TheoraDecoder d;
  std::string error;
  ASSERT_TRUE(d.open(f, error)) << error;
  long frames = 0;
  while (d.advance(error)) ++frames;
  EXPECT_GT(frames, 10) << "the frames before the damage play";
  EXPECT_LT(frames, 144);
  EXPECT_EQ(error.rfind(f.string() + ": ", 0), 0u) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  VideoFrame last;
  EXPECT_TRUE(d.picture(last)) << "the last good picture is kept";
  // The count is of successful advances starting at index 0, so the last good picture is one below
  // it.
  EXPECT_EQ(last.index, frames - 1);
  // A fresh string is needed, since the first one still holds the damage message.
  std::string again;
  EXPECT_FALSE(d.advance(again));
  EXPECT_EQ(again, "") << "reported once";
}

TEST_F(BrokenClipTest, ATruncatedClipEndsEarlyAndSaysItIsShorter) {
  const std::vector<std::uint8_t> intro = bytesOf(kIntro);
  // Half the bytes need not be half the playing time, so the length is bounded only loosely below.
  const fs::path f = file("corto.ogv", {intro.begin(), intro.begin() + static_cast<std::ptrdiff_t>(intro.size() / 2)});
  TheoraDecoder d;
  std::string error;
  ASSERT_TRUE(d.open(f, error)) << error;
  EXPECT_GT(d.lengthSeconds(), 0.5);
  EXPECT_LT(d.lengthSeconds(), 5);
  long frames = 0;
  while (d.advance(error)) ++frames;
  EXPECT_EQ(error, "");
  // The decoded time may differ from the stated length by one frame, 1/24 s, plus a hair for
  // floating-point rounding.
  EXPECT_NEAR(frames / 24.0, d.lengthSeconds(), 1 / 24.0 + 1e-9);
}

}  // namespace
}  // namespace savia::test
