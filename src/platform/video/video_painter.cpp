#include "platform/video/video_painter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/handle.h"
#include "platform/render/video_player.h"

namespace savia {

// A player's picture on the GPU: a texture, and a framebuffer around it to
// blit from.
struct VideoPainter::Screen {
  Handle<VideoPlayer> player;
  GLuint texture = 0, framebuffer = 0;
  int width = 0, height = 0;
  long version = -1;

  explicit Screen(VideoPlayer* p) : player(handleOf(p)) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
  }

  void upload(const VideoFrame& f) {
    glActiveTexture(GL_TEXTURE0);
    if (!texture) {
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows go in top first, so the texture's first row is the picture's top.
    if (f.width != width || f.height != height) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, f.width, f.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
      width = f.width;
      height = f.height;
      if (!framebuffer) glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
};

VideoPainter::VideoPainter() = default;
VideoPainter::~VideoPainter() = default;

void VideoPainter::draw(World& world, unsigned framebuffer, int width, int height) {
  // Players that are gone give their textures back.
  std::erase_if(screens_, [](const std::unique_ptr<Screen>& s) { return !s->player; });
  for (VideoPlayer* player : VideoPlayer::all(world)) {
    const VideoFrame* f = player->picture();
    if (!f || f->width <= 0 || f->height <= 0) continue;
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const auto& s) { return s->player == player; });
    if (it == screens_.end()) it = screens_.insert(screens_.end(), std::make_unique<Screen>(player));
    Screen& s = **it;
    if (s.version != player->pictureVersion()) {
      s.upload(*f);
      s.version = player->pictureVersion();
    }
    // The largest rectangle of the picture's shape that fits, centred.
    const double scale = std::min(static_cast<double>(width) / s.width, static_cast<double>(height) / s.height);
    const int w = std::clamp(static_cast<int>(std::lround(s.width * scale)), 1, width);
    const int h = std::clamp(static_cast<int>(std::lround(s.height * scale)), 1, height);
    const int x = (width - w) / 2, y = (height - h) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    // The texture's first row is the picture's top; the target's is its
    // bottom, hence the destination given upside down.
    glBlitFramebuffer(0, 0, s.width, s.height, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace savia
