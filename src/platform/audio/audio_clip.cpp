/*
 * Turns WAV and OGG Vorbis files into clips of interleaved 16-bit samples held in memory, and
 * writes such samples back out as WAV. A load reads the whole file, picks the decoder from the
 * first four bytes rather than from the file extension, and both decoders end in fromSamples(),
 * which builds the clip. The decoders check header fields before relying on them, and report a
 * refused file by returning null with a message in `error` that starts with the source's name. OGG
 * data passes a page-by-page checksum test before the Vorbis decoder is opened on it.
 */
#include "platform/audio/audio_clip.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

namespace savia {

namespace {

// Little-endian, whatever the machine's own byte order: 44 AC 00 00 (hex) reads as 44100. Each
// byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted as an int
// would reach the sign bit. The caller must have checked that four bytes are there.
std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Lowest byte first, the inverse of readU32().
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Byte by byte: GCC 12 mistakes a ranged insert here for an overflow.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  // Copies exactly four characters and no terminator, so shorter tags need their padding space, as
  // in "fmt ".
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

const char* vorbisErrorText(int e) {
  switch (e) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses a feature the decoder does not support (floor 0)";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_unexpected_eof: return "the file is truncated";
    case VORBIS_invalid_setup: return "invalid Vorbis setup header";
    case VORBIS_invalid_stream: return "invalid Vorbis stream";
    case VORBIS_missing_capture_pattern: return "not an Ogg stream (missing \"OggS\")";
    case VORBIS_invalid_stream_structure_version: return "unknown Ogg stream version";
    case VORBIS_continued_packet_flag_invalid: return "invalid packet continuation";
    case VORBIS_incorrect_stream_serial_number: return "mixed Ogg stream serial numbers";
    case VORBIS_invalid_first_page: return "the first Ogg page is not a Vorbis header";
    case VORBIS_bad_packet_type: return "bad Vorbis packet type";
    case VORBIS_cant_find_last_page: return "cannot find the last Ogg page";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    default: return "the Vorbis data cannot be decoded";
  }
}

// Rates past this are no sound file's (and would not fit the mixer's int).
constexpr std::uint32_t kMaxSampleRate = 384000;
// Room for the OGG decoder's set-up, doubled from the first to the last
// size until a file's codebooks fit.
constexpr std::size_t kVorbisArenaStart = std::size_t{1} << 18;
// The sizes run from 256 KiB to 64 MiB, which makes at most nine attempts.
constexpr std::size_t kVorbisArenaMax = std::size_t{1} << 26;

// Ogg's page checksum (CRC-32, polynomial 0x04c11db7, no reflection).
std::uint32_t oggCrc(const std::uint8_t* data, std::size_t n) {
  // Built once, on the first call. Entry i is what the byte i leaves after being shifted through
  // the polynomial eight times, so the loop below can take a whole byte per step.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  // Ogg starts from 0 and does not invert the result, unlike the CRC-32 of zip files, so a stock
  // CRC-32 routine would not match.
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

// Walks the Ogg pages and checks each one's checksum before the decoder sees
// them: a damaged or truncated file is refused with the page that is wrong,
// and the decoder only ever gets well-formed pages.
bool checkOggPages(std::span<const std::uint8_t> b, const std::string& name, std::string& error) {
  std::size_t pos = 0;
  int page = 0;
  while (pos < b.size()) {
    // A page header has 27 fixed bytes. The length test comes first so that the comparison and the
    // read of byte 26 stay inside the buffer; pos is below b.size() here, so the subtraction
    // cannot wrap.
    if (b.size() - pos < 27 || std::memcmp(b.data() + pos, "OggS", 4) != 0) {
      error = fmt::format("{}: OGG page {} at byte {} is damaged or truncated", name, page, pos);
      return false;
    }
    // Byte 26 counts the entries of the segment table that follows the fixed header, one byte
    // each.
    const std::size_t segments = b[pos + 26];
    if (b.size() - pos < 27 + segments) {
      error = fmt::format("{}: OGG page {} at byte {} is truncated", name, page, pos);
      return false;
    }
    std::size_t body = 0;
    // The body length is the sum of the segment table. Entries 255, 255 and 10 give a body of 520
    // bytes and a page of 27 + 3 + 520 = 550.
    for (std::size_t i = 0; i < segments; ++i) body += b[pos + 27 + i];
    const std::size_t total = 27 + segments + body;
    if (b.size() - pos < total) {
      error = fmt::format("{}: OGG page {} at byte {} is truncated (the file ends {} bytes early)", name, page, pos,
                          total - (b.size() - pos));
      return false;
    }
    std::vector<std::uint8_t> copy(b.begin() + static_cast<std::ptrdiff_t>(pos),
                                   b.begin() + static_cast<std::ptrdiff_t>(pos + total));
    // The checksum sits in bytes 22 to 25 and was computed with those bytes set to zero. They are
    // cleared in a copy because the input is read-only.
    const std::uint32_t stored = readU32(copy.data() + 22);
    std::memset(copy.data() + 22, 0, 4);
    if (oggCrc(copy.data(), copy.size()) != stored) {
      error = fmt::format("{}: OGG page {} at byte {} is damaged (checksum mismatch)", name, page, pos);
      return false;
    }
    // The next page must start right here: stray bytes between pages or after the last one fail
    // the "OggS" test and refuse the file.
    pos += total;
    ++page;
  }
  if (page == 0) {
    error = fmt::format("{}: the OGG file is empty", name);
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<std::int16_t> interleaved) {
  // Gives null without any message, so the decoders check rate and channels themselves first. The
  // sample count must be a whole number of frames; an empty list is accepted.
  if (sampleRate <= 0 || (channels != 1 && channels != 2) || interleaved.size() % static_cast<std::size_t>(channels) != 0)
    return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  clip->samples_ = std::move(interleaved);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(std::span<const std::uint8_t> b, const std::string& name,
                                                std::string& error) {
  // The size field in bytes 4 to 7 is not looked at; the chunk walk is bounded by the real length
  // of the data.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = fmt::format("{}: not a WAV file (no RIFF/WAVE header)", name);
    return nullptr;
  }
  bool haveFormat = false;
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::size_t pos = 12;
  // Walks the chunks until the first "data" chunk, which ends the function either way. Chunks of
  // other kinds are skipped, and fewer than 8 bytes left over at the end are ignored.
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    const std::uint32_t size = readU32(chunk + 4);
    const std::size_t body = pos + 8;
    const std::size_t available = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the announced size and the bytes really present must cover the 16 bytes read below.
      if (size < 16 || available < 16) {
        error = fmt::format("{}: the WAV format chunk is too short", name);
        return nullptr;
      }
      format = readU16(b.data() + body);
      channels = readU16(b.data() + body + 2);
      rate = readU32(b.data() + body + 4);
      bits = readU16(b.data() + body + 14);
      // The first two bytes of the sub-format hold the plain format code, so the PCM test at the
      // data chunk works for both header styles.
      if (format == 0xFFFE && size >= 40 && available >= 40) format = readU16(b.data() + body + 24);  // extensible: sub-format
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = fmt::format("{}: the WAV data comes before its format chunk", name);
        return nullptr;
      }
      if (format != 1 || (bits != 8 && bits != 16)) {
        error = fmt::format("{}: unsupported WAV encoding (format {}, {} bits): only 8- and 16-bit PCM", name, format, bits);
        return nullptr;
      }
      if (channels != 1 && channels != 2) {
        error = fmt::format("{}: the WAV has {} channels; only mono and stereo are supported", name, channels);
        return nullptr;
      }
      // The upper limit also keeps the later cast of the rate to int in range.
      if (rate == 0 || rate > kMaxSampleRate) {
        error = fmt::format("{}: the WAV sample rate {} is not valid", name, rate);
        return nullptr;
      }
      if (size > available) {
        error = fmt::format("{}: the WAV data is truncated ({} bytes announced, {} present)", name, size, available);
        return nullptr;
      }
      const std::size_t bytesPerFrame = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
      // Rounds down, dropping an incomplete last frame: 7 bytes of 16-bit stereo, at 4 bytes a
      // frame, give 1 frame and 2 samples.
      const std::size_t frames = size / bytesPerFrame;
      std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
      const std::uint8_t* d = b.data() + body;
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512. 16-bit samples are already signed and only need their bytes put
      // together.
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = bits == 8 ? static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) * 256)
                               : static_cast<std::int16_t>(readU16(d + 2 * i));
      return fromSamples(name, static_cast<int>(rate), channels, std::move(samples));
    }
    // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25.
    pos = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  error = fmt::format("{}: the WAV file has no {} chunk", name, haveFormat ? "data" : "format");
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::decodeOgg(std::span<const std::uint8_t> b, const std::string& name,
                                                std::string& error) {
  if (!checkOggPages(b, name, error)) return nullptr;
  // stb_vorbis takes the length as an int.
  if (b.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = fmt::format("{}: the OGG file is too large", name);
    return nullptr;
  }
  // The decoder's memory comes from an arena we own: stb_vorbis does not give
  // back everything it took when a damaged header fails half way through its
  // set-up. The arena grows until the set-up fits (or the file is refused).
  std::vector<char> arena;
  int code = 0;
  stb_vorbis* v = nullptr;
  for (std::size_t size = kVorbisArenaStart; size <= kVorbisArenaMax && !v; size *= 2) {
    arena.assign(size, 0);
    stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &code, &alloc);
    // Only a lack of memory is worth another try with a larger arena; any other code would come
    // back the same.
    if (!v && code != VORBIS_outofmem) break;
  }
  if (!v) {
    error = fmt::format("{}: {}", name, vorbisErrorText(code));
    return nullptr;
  }
  // From here on the decoder lives inside `arena`, which must be neither resized nor freed before
  // stb_vorbis_close(), and every return has to close it first.
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.sample_rate == 0 || info.sample_rate > kMaxSampleRate) {
    stb_vorbis_close(v);
    error = fmt::format("{}: the OGG sample rate {} is not valid", name, info.sample_rate);
    return nullptr;
  }
  if (info.channels != 1 && info.channels != 2) {
    stb_vorbis_close(v);
    error = fmt::format("{}: the OGG has {} channels; only mono and stereo are supported", name, info.channels);
    return nullptr;
  }
  std::vector<std::int16_t> samples;
  std::vector<short> block(4096 * static_cast<std::size_t>(info.channels));
  for (;;) {
    // The size passed in counts shorts, but the result counts samples per channel: n = 1000 in
    // stereo means 2000 shorts to append.
    int n = stb_vorbis_get_samples_short_interleaved(v, info.channels, block.data(), static_cast<int>(block.size()));
    if (n <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + n * info.channels);
  }
  // Has to be read before the close, which ends the decoder's life. The loop above stops in the
  // same way at the end of the sound and on an error, and this code tells them apart.
  code = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (code != VORBIS__no_error && code != VORBIS_need_more_data) {
    error = fmt::format("{}: {}", name, vorbisErrorText(code));
    return nullptr;
  }
  if (samples.empty()) {
    error = fmt::format("{}: the OGG file holds no sound", name);
    return nullptr;
  }
  return fromSamples(name, static_cast<int>(info.sample_rate), info.channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                             std::string& error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return decodeWav(bytes, name, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return decodeOgg(bytes, name, error);
  error = fmt::format("{}: not a sound file this game reads (WAV or OGG Vorbis)", name);
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(World&, const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = decode(bytes, file.string(), error);
  // Messages carry the full path, while the finished clip is renamed to the bare file name:
  // "sounds/heal.ogg" becomes "heal".
  if (clip) clip->name_ = file.stem().string();
  return clip;
}

// Any `bits` other than 8 writes 16-bit samples. `s` is interleaved, and neither its length nor
// `channels` is checked here.
std::vector<std::uint8_t> encodeWav(int sampleRate, int channels, std::span<const std::int16_t> s, int bits) {
  const std::uint32_t bytesPerSample = bits == 8 ? 1 : 2;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(s.size()) * bytesPerSample;
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize + 1);
  putTag(out, "RIFF");
  // Counts everything after this field, padding included. Three 8-bit samples give 36 + 3 + 1 =
  // 40, in a file of 48 bytes.
  putU32(out, 36 + dataSize + (dataSize & 1u));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);
  putU16(out, static_cast<std::uint16_t>(channels));
  putU32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz 16-bit stereo gives 176400 and 4.
  putU32(out, static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels) * bytesPerSample);
  putU16(out, static_cast<std::uint16_t>(static_cast<std::uint32_t>(channels) * bytesPerSample));
  putU16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
  putTag(out, "data");
  putU32(out, dataSize);
  for (std::int16_t v : s) {
    // The 8-bit form keeps the upper byte and moves it to unsigned: -32768 becomes 0, 0 becomes
    // 128 and 32767 becomes 255. The lower byte is lost.
    if (bits == 8)
      out.push_back(static_cast<std::uint8_t>((v >> 8) + 128));
    else
      putU16(out, static_cast<std::uint16_t>(v));
  }
  // The padding byte is left out of the data chunk's own size, which is how decodeWav() expects it
  // when it steps over a chunk.
  if (dataSize & 1u) out.push_back(0);
  return out;
}

// Encodes everything in memory before opening the file; an existing file is overwritten.
bool writeWavFile(const std::filesystem::path& file, int sampleRate, int channels, std::span<const std::int16_t> s,
                  std::string& error) {
  std::vector<std::uint8_t> bytes = encodeWav(sampleRate, channels, s);
  std::ofstream out(file, std::ios::binary);
  if (!out) {
    error = fmt::format("{}: cannot be written", file.string());
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = fmt::format("{}: cannot be written", file.string());
    return false;
  }
  return true;
}

}  // namespace savia
