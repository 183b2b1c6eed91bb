/*
 * Plays a Theora clip from disk one frame at a time: libogg cuts the file into pages and packets,
 * libtheora decodes the packets, and the last picture is converted to RGBA only on request.
 * Opening reads pages until the headers are complete, creates the decoder, then scans the file's
 * tail for the length. Advancing continues on the same Ogg state, beginning with the first frame's
 * packet, which header reading has already taken out. Damage or the end of the file stops decoding
 * until the clip is opened again, which is also how rewinding works.
 */
#include "platform/video/theora_decoder.h"

#include <fmt/format.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace savia {

namespace {

constexpr int kMaxSide = 4096;                       // larger pictures are refused, not allocated
constexpr std::streamsize kReadChunk = 64 * 1024;
constexpr std::streamoff kLengthScan = 256 * 1024;   // the tail searched for the last frame's position

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// The Init flags and null pointers record which library states are live, so close() can run after
// an open that stopped halfway, and run twice.
struct TheoraDecoder::Impl {
  std::filesystem::path file;
  std::string name;  // the file as errors show it
  std::ifstream in;
  ogg_sync_state sync{};
  bool syncInit = false;
  ogg_stream_state stream{};
  bool streamInit = false;
  th_info info{};
  th_comment comment{};
  bool infoInit = false;
  // Stays null until the setup header has been read, which is how readHeaders recognises a file
  // that ends too early.
  th_setup_info* setup = nullptr;
  th_dec_ctx* dec = nullptr;
  long pages = 0;              // pages read so far, for the messages
  // A shallow copy: the bytes still lie in the stream's buffer, so advance() must use it before
  // another page is fed in.
  ogg_packet firstData{};      // the first frame's packet, met while reading the headers
  bool firstDataPending = false;
  bool ended = false;
  bool damaged = false;
  long frame = -1;
  double length = 0;

  ~Impl() { close(); }

  // Returns everything but file and name to the starting state. rewind() needs the path, and
  // open() may still report an error by name after closing.
  void close() {
    if (dec) th_decode_free(dec);
    dec = nullptr;
    if (setup) th_setup_free(setup);
    setup = nullptr;
    clearHeaders();
    if (streamInit) ogg_stream_clear(&stream);
    streamInit = false;
    if (syncInit) ogg_sync_clear(&sync);
    syncInit = false;
    if (in.is_open()) in.close();
    // Reading to the end leaves the end-of-file and fail bits set; the next open starts without
    // them.
    in.clear();
    pages = 0;
    firstDataPending = false;
    ended = damaged = false;
    frame = -1;
    length = 0;
  }

  void clearHeaders() {
    if (infoInit) {
      th_comment_clear(&comment);
      th_info_clear(&info);
    }
    infoInit = false;
  }

  // Gives each candidate stream blank headers, so nothing carries over from one that turned out
  // not to be Theora.
  void resetHeaders() {
    clearHeaders();
    th_info_init(&info);
    th_comment_init(&comment);
    infoInit = true;
  }

  // 1: a page; 0: the end of the file; -1: bytes had to be skipped (damage,
  // once a page has been read).
  int nextPage(ogg_page& page) {
    for (;;) {
      // The page points into sync's buffer, so it has to be handed to the stream before the next
      // call.
      const int r = ogg_sync_pageout(&sync, &page);
      if (r > 0) {
        ++pages;
        return 1;
      }
      if (r < 0 && pages > 0) return -1;
      if (r < 0) continue;  // leading bytes before the first page
      char* buffer = ogg_sync_buffer(&sync, kReadChunk);
      // A short read at the end sets the fail bit, but gcount still reports its bytes. They are
      // used, and the following read yields 0.
      in.read(buffer, kReadChunk);
      const std::streamsize n = in.gcount();
      if (n <= 0) return 0;
      ogg_sync_wrote(&sync, static_cast<long>(n));
    }
  }

  // The result is false in every case, so callers can set the error and return in one statement.
  bool fail(std::string& error, const std::string& what) {
    error = fmt::format("{}: {}", name, what);
    return false;
  }

  // Feeds the Theora stream's packets to the header reader until the first
  // frame's packet. 1: headers complete; 0: more pages needed; -1: error set.
  int readHeaderPackets(std::string& error) {
    ogg_packet packet;
    for (;;) {
      const int r = ogg_stream_packetout(&stream, &packet);
      if (r == 0) return 0;
      if (r < 0) {
        fail(error, fmt::format("the video headers are damaged (a gap after page {})", pages));
        return -1;
      }
      const int h = th_decode_headerin(&info, &comment, &setup, &packet);
      if (h > 0) continue;
      if (h == 0) {
        // Zero means the headers are done and this packet is video data. libogg won't hand it out
        // again, so it is kept for advance().
        firstData = packet;
        firstDataPending = true;
        return 1;
      }
      fail(error, fmt::format("the video headers are damaged (Theora error {})", h));
      return -1;
    }
  }

  bool readHeaders(std::string& error) {
    ogg_page page;
    for (;;) {
      const int r = nextPage(page);
      if (r < 0) return fail(error, fmt::format("the Ogg data is damaged after page {}", pages));
      if (r == 0) {
        if (pages == 0) return fail(error, "not an Ogg file");
        if (!streamInit) return fail(error, "the file holds no Theora video stream");
        if (!setup) return fail(error, "the file ends inside the video headers");
        return true;  // headers and no frame: an empty clip
      }
      if (!streamInit) {
        if (!ogg_page_bos(&page)) continue;
        // A new stream: Theora when its first packet is a Theora header.
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        streamInit = true;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        resetHeaders();
        // A rejected stream, such as sound stored first, is cleared so that the next stream's
        // opening page can be tried.
        if (ogg_stream_packetout(&stream, &packet) != 1 || th_decode_headerin(&info, &comment, &setup, &packet) <= 0) {
          ogg_stream_clear(&stream);
          streamInit = false;
          continue;
        }
      } else if (ogg_page_serialno(&page) == stream.serialno) {
        ogg_stream_pagein(&stream, &page);
      } else {
        continue;
      }
      // One page can complete several header packets, so all are drained before another page is
      // read.
      const int h = readHeaderPackets(error);
      if (h < 0) return false;
      if (h > 0) return true;
    }
  }

  bool checkPicture(std::string& error) {
    if (info.pic_width == 0 || info.pic_height == 0) return fail(error, "the video picture is empty");
    if (info.pic_width > kMaxSide || info.pic_height > kMaxSide)
      return fail(error, fmt::format("the video picture {}x{} is larger than {}x{}", info.pic_width, info.pic_height,
                                     kMaxSide, kMaxSide));
    // Both numbers are divisors later: the denominator in the frame rate, the numerator in frame
    // times and the length.
    if (info.fps_numerator == 0 || info.fps_denominator == 0) return fail(error, "the video has no frame rate");
    return true;
  }

  // The last frame's position, from the pages at the end of the file.
  double scanLength() {
    // A second file stream and sync state leave the playback position untouched.
    std::ifstream tail(file, std::ios::binary | std::ios::ate);
    if (!tail) return 0;
    const std::streamoff size = tail.tellg();
    // A 1 MiB file is searched from byte 786432, a 100 KiB file from 0.
    const std::streamoff start = std::max<std::streamoff>(0, size - kLengthScan);
    tail.seekg(start);
    ogg_sync_state s;
    ogg_sync_init(&s);
    const auto bytes = static_cast<long>(size - start);
    char* buffer = ogg_sync_buffer(&s, bytes);
    tail.read(buffer, bytes);
    ogg_sync_wrote(&s, static_cast<long>(tail.gcount()));
    ogg_int64_t last = -1;
    ogg_page page;
    // The scan usually starts in the middle of a page, so negative results just mean skipped
    // bytes. A page on which no packet ends has position -1 and is passed over.
    for (int r; (r = ogg_sync_pageout(&s, &page)) != 0;)
      if (r > 0 && ogg_page_serialno(&page) == stream.serialno && ogg_page_granulepos(&page) >= 0)
        last = ogg_page_granulepos(&page);
    ogg_sync_clear(&s);
    if (last < 0) return 0;
    // Frame numbers start at 0, hence the + 1: last frame 299 at 30/1 gives 300 frames and 10
    // seconds. The conversion needs dec, so the scan must follow th_decode_alloc.
    const ogg_int64_t frames = th_granule_frame(dec, last) + 1;
    return static_cast<double>(frames) * info.fps_denominator / info.fps_numerator;
  }

  bool open(std::string& error) {
    close();
    name = file.string();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return fail(error, "the file does not exist");
    if (!std::filesystem::is_regular_file(file, ec)) return fail(error, "it is not a file");
    in.open(file, std::ios::binary);
    if (!in) return fail(error, fmt::format("cannot be read ({})", std::strerror(errno)));
    ogg_sync_init(&sync);
    syncInit = true;
    if (!readHeaders(error) || !checkPicture(error)) {
      close();
      return false;
    }
    dec = th_decode_alloc(&info, setup);
    if (!dec) {
      close();
      return fail(error, "the video headers describe no stream this decoder plays");
    }
    // Headers without a frame still open successfully; the first advance() then reports the end.
    if (!firstDataPending) ended = true;
    length = scanLength();
    return true;
  }

  bool advance(std::string& error) {
    // error is left untouched here and at the end of the stream, so a caller telling the end from
    // damage must pass it in empty. Damage is reported once; later calls just return false.
    if (!dec || ended || damaged) return false;
    ogg_packet packet;
    for (;;) {
      if (firstDataPending) {
        packet = firstData;
        firstDataPending = false;
        break;
      }
      // Packets already buffered come first; a new page is read only when the stream has none
      // left.
      const int r = ogg_stream_packetout(&stream, &packet);
      if (r > 0) break;
      if (r < 0) {
        damaged = true;
        return fail(error, fmt::format("the video is damaged (a gap after frame {})", frame));
      }
      ogg_page page;
      const int p = nextPage(page);
      if (p == 0) {
        ended = true;
        return false;
      }
      if (p < 0) {
        damaged = true;
        return fail(error, fmt::format("the Ogg data is damaged after page {} (frame {})", pages, frame));
      }
      if (ogg_page_serialno(&page) == stream.serialno) ogg_stream_pagein(&stream, &page);
    }
    ogg_int64_t granule = -1;
    // Only negative results are errors: a repeated frame returns a positive code. If granule stays
    // -1, the frame number is counted up by one instead.
    const int d = th_decode_packetin(dec, &packet, &granule);
    if (d < 0) {
      damaged = true;
      return fail(error, fmt::format("frame {} is damaged (Theora error {})", frame + 1, d));
    }
    // A repeated frame (an empty packet) keeps the picture; its number moves on.
    frame = granule >= 0 ? static_cast<long>(th_granule_frame(dec, granule)) : frame + 1;
    return true;
  }

  // Y'CbCr (BT.601, studio range, any chroma decimation) to RGBA, cropped
  // to the picture.
  void convert(VideoFrame& out) {
    th_ycbcr_buffer planes;
    // Hands out pointers into the decoder's own buffers, without a copy. They cover the padded
    // coded frame, so the picture's offset is added to every access.
    th_decode_ycbcr_out(dec, planes);
    const int w = static_cast<int>(info.pic_width), h = static_cast<int>(info.pic_height);
    const int x0 = static_cast<int>(info.pic_x), y0 = static_cast<int>(info.pic_y);
    // 4:4:4 keeps full chroma, 4:2:2 halves it across, 4:2:0 halves it both ways.
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    out.width = w;
    out.height = h;
    // A VideoFrame passed in again at the same size keeps its buffer.
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* dst = out.rgba.data();
    for (int y = 0; y < h; ++y) {
      const unsigned char* yRow = planes[0].data + static_cast<std::ptrdiff_t>(y0 + y) * planes[0].stride;
      // The offset is added before the shift: in 4:2:0 with y0 = 1 and y = 1, luma row 2 uses
      // chroma row 1, while shifting the two apart would give 0.
      const int cy = (y0 + y) >> yShift;
      const unsigned char* cbRow = planes[1].data + static_cast<std::ptrdiff_t>(cy) * planes[1].stride;
      const unsigned char* crRow = planes[2].data + static_cast<std::ptrdiff_t>(cy) * planes[2].stride;
      for (int x = 0; x < w; ++x, dst += 4) {
        const int cx = (x0 + x) >> xShift;
        // Fixed point in 1/256 steps, with 128 for rounding. Luma 16 gives 128 >> 8 = 0 and luma
        // 235 gives 65390 >> 8 = 255. Strong chroma overshoots, as red reaches 434 at luma 235 and
        // Cr 240, hence the clamp.
        const int c = 298 * (yRow[x0 + x] - 16) + 128;
        const int d = cbRow[cx] - 128, e = crRow[cx] - 128;
        dst[0] = clampByte((c + 409 * e) >> 8);
        dst[1] = clampByte((c - 100 * d - 208 * e) >> 8);
        dst[2] = clampByte((c + 516 * d) >> 8);
        dst[3] = 255;
      }
    }
    out.index = frame;
    out.time = static_cast<double>(frame) * info.fps_denominator / info.fps_numerator;
  }
};

TheoraDecoder::TheoraDecoder() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr can't delete an incomplete type.
TheoraDecoder::~TheoraDecoder() = default;

// The path is kept even when opening fails, so rewind() tries the same file again.
bool TheoraDecoder::open(const std::filesystem::path& file, std::string& error) {
  impl_->file = file;
  return impl_->open(error);
}

bool TheoraDecoder::isOpen() const { return impl_->dec != nullptr; }
int TheoraDecoder::width() const { return isOpen() ? static_cast<int>(impl_->info.pic_width) : 0; }
int TheoraDecoder::height() const { return isOpen() ? static_cast<int>(impl_->info.pic_height) : 0; }

double TheoraDecoder::framesPerSecond() const {
  return isOpen() ? static_cast<double>(impl_->info.fps_numerator) / impl_->info.fps_denominator : 0;
}

double TheoraDecoder::lengthSeconds() const { return impl_->length; }
bool TheoraDecoder::advance(std::string& error) { return impl_->advance(error); }
long TheoraDecoder::frameIndex() const { return impl_->frame; }

// Converts anew on each call. After the end or damage it still gives the last good frame, since
// neither resets the frame number.
bool TheoraDecoder::picture(VideoFrame& out) const {
  if (!isOpen() || impl_->frame < 0) return false;
  impl_->convert(out);
  return true;
}

bool TheoraDecoder::rewind(std::string& error) {
  if (impl_->file.empty()) {
    error = "no clip was opened";
    return false;
  }
  // A full reopen, so it can fail like open() and then leaves the decoder closed.
  return impl_->open(error);
}

}  // namespace savia
