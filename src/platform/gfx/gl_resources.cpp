/*
 * Owns the GL objects behind a frame: meshes, textures, off-screen targets and a stream buffer for
 * per-frame data. Drawing a mesh copies its instances into the stream, points the instance
 * attributes at the returned offset and issues one instanced draw. Handles start at 0 and are
 * created on the first upload, push or ensure, so destructors skip what was never made. GL
 * bindings are changed along the way and the caller's are not restored.
 */
#include "platform/gfx/gl_resources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gfx/mesh_data.h"

namespace savia {

GlStreamBuffer::~GlStreamBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

// The capacity is kept, so a stream that grew to fit a busy frame need not grow again for the next
// one.
void GlStreamBuffer::restart() {
  used_ = 0;
  if (!buffer_) return;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

std::size_t GlStreamBuffer::push(const void* data, std::size_t bytes) {
  if (!buffer_) glGenBuffers(1, &buffer_);
  // The copy-write target is not part of vertex array state, so filling the stream leaves the
  // caller's vertex array and array-buffer bindings alone.
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  // Rounds up to a multiple of 16: with used_ at 20, 35 masked gives 32.
  std::size_t at = (used_ + 15) & ~static_cast<std::size_t>(15);
  if (at + bytes > capacity_) {
    // Doubling keeps reallocations rare, and a single large push gets at least its own size; the
    // smallest allocation is 64 KiB. The new storage is empty, so this push goes to offset 0 and
    // offsets returned earlier no longer apply.
    capacity_ = std::max({capacity_ * 2, bytes, std::size_t{64} << 10});
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    at = 0;
  }
  if (bytes > 0) {
    // Skipping synchronization relies on at lying beyond the bytes pushed since the storage was
    // last replaced; reusing a range here would corrupt draws still queued.
    void* to = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (to) {
      std::memcpy(to, data, bytes);
      glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
      glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    }
  }
  used_ = at + bytes;
  return at;
}

GlMesh::~GlMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Nothing to give back (and maybe no context) when it was never uploaded.
  for (GLuint b : {vbo_, ibo_})
    if (b) glDeleteBuffers(1, &b);
}

constexpr GLuint kFirstInstanceAttribute = 2;
// One vec4 attribute for each 16 bytes of the record: 28 floats make 112 bytes, so 7 attributes at
// locations 2 to 8, after position at 0 and uv at 1. Shaders must use the same locations, and
// MeshInstance must stay a whole number of vec4s.
constexpr int kInstanceAttributes = sizeof(MeshInstance) / (4 * sizeof(float));

void GlMesh::upload(const MeshData& data) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  // Interleaves five floats per vertex, a stride of 20 bytes with uv at byte 12.
  std::vector<float> packed;
  packed.reserve(data.vertices.size() * 5);
  for (const MeshVertex& v : data.vertices) packed.insert(packed.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y});
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(float)), packed.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // The vertex array records this element buffer binding, so it must be made while vao_ is bound;
  // drawInstances then binds only the vertex array to get the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // The instance attributes point into the frame's stream at each draw.
  for (int i = 0; i < kInstanceAttributes; ++i) {
    glEnableVertexAttribArray(kFirstInstanceAttribute + static_cast<GLuint>(i));
    glVertexAttribDivisor(kFirstInstanceAttribute + static_cast<GLuint>(i), 1);
  }
  glBindVertexArray(0);
  indexCount_ = static_cast<int>(data.indices.size());
}

void GlMesh::drawInstances(GlStreamBuffer& stream, const std::vector<MeshInstance>& instances) {
  if (instances.empty() || indexCount_ == 0) return;
  const std::size_t at = stream.push(instances.data(), instances.size() * sizeof(MeshInstance));
  glBindVertexArray(vao_);
  // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER, so this bind must precede
  // the loop. With at = 256, the colour is attribute 6 (i = 4) and starts at byte 320.
  glBindBuffer(GL_ARRAY_BUFFER, stream.id());
  for (int i = 0; i < kInstanceAttributes; ++i)
    glVertexAttribPointer(kFirstInstanceAttribute + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(at + static_cast<std::size_t>(i) * 4 * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
  glBindVertexArray(0);
}

GlTexture::~GlTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlTexture::upload(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
  if (!texture_) glGenTextures(1, &texture_);
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  levels_ = 1;
  if (mipmaps) {
    // Counts halvings of the longer side down to 1: 300 goes 150, 75, 37, 18, 9, 4, 2, 1, which
    // gives 9 levels.
    for (int s = std::max(width_, height_); s > 1; s /= 2) ++levels_;
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // -1 matches no valid level, so setBaseLevel(0) gets past its early return and clears a
  // reduction left by an earlier image. Callers that want a reduction must set it again after each
  // upload.
  baseLevel_ = -1;
  setBaseLevel(0);
}

void GlTexture::setBaseLevel(int skipped) {
  // The smallest level always stays, however strong the reduction.
  const int level = std::clamp(skipped, 0, levels_ - 1);
  if (level == baseLevel_ || !texture_) return;
  baseLevel_ = level;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
}

GlFramebuffer::~GlFramebuffer() { release(); }

void GlFramebuffer::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlFramebuffer::ensure(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (fbo_ && width == width_ && height == height_) return true;
  release();
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  width_ = width;
  height_ = height;
  // Releasing also clears the stored size and handles, so the next ensure builds again instead of
  // reporting an incomplete target as ready.
  if (!complete) release();
  return complete;
}

GlShadowMap::~GlShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool GlShadowMap::ensure(int size) {
  if (fbo_ && size == size_) return true;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the comparison result, not the depth: 1 where the reference is at most the
  // stored depth, otherwise 0, blended under linear filtering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_ = size;
  // Matches the linear filters set above. A rebuilt map is soft again, so hard shadows need
  // another setSoft(false).
  soft_ = 1;
  return complete;
}

void GlShadowMap::setSoft(bool soft) {
  if (!depth_ || soft_ == (soft ? 1 : 0)) return;
  soft_ = soft ? 1 : 0;
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
}

std::vector<std::uint8_t> readPixels(unsigned framebuffer, int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (pixels.empty()) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL hands rows bottom first; images are stored top first.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(row);
  // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(flipped.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, flipped.data(), row);
  }
  return pixels;
}

void presentScaled(const GlFramebuffer& source, int w, int h, int drawableWidth, int drawableHeight, int x, int y,
                   int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawableWidth, drawableHeight);
  // The scissor would cut both the clear and the blit. It stays disabled on return, and the
  // viewport stays at the whole window.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // y counts from the bottom. A 1920 by 1080 rectangle at (0, 60) in a 1920 by 1200 window leaves
  // black bars of 60 rows above and below.
  glBlitFramebuffer(0, 0, w, h, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace savia
