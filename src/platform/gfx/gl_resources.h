#pragma once
#include <cstdint>
#include <vector>

namespace savia {

struct MeshData;

// Per-instance data of lit meshes, one record per drawn object.
struct MeshInstance {
  float model[16];   // column-major object-to-world matrix
  float color[4];    // linear RGBA tint
  float params[4];   // x: receives shadows, y: reflection strength, z: unlit
  float emission[4]; // added after lighting
};

// A buffer for data drawn once, filled afresh each frame (instances, UI
// vertices). Each push lands after the ones before it and is written without
// waiting: no draw queued earlier reads that range. Rewriting a buffer that
// queued draws still read would make software GL finish all of them first,
// which stalls the frame once per upload.
class GlStreamBuffer {
 public:
  GlStreamBuffer() = default;
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;
  ~GlStreamBuffer();
  // Starts the frame over in fresh storage (the old one lives on for the
  // draws that still read it).
  void restart();
  // Copies `bytes` in and returns their byte offset. Valid for draws made
  // before the next push (a push that does not fit moves to new storage).
  std::size_t push(const void* data, std::size_t bytes);
  unsigned id() const { return buffer_; }

 private:
  unsigned buffer_ = 0;
  std::size_t capacity_ = 0, used_ = 0;
};

// A static triangle mesh (position + uv), drawn instanced so hundreds of
// objects cost a handful of draw calls.
class GlMesh {
 public:
  GlMesh() = default;
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;
  ~GlMesh();
  void upload(const MeshData& data);
  // Pushes the instances into `stream` and draws them all.
  void drawInstances(GlStreamBuffer& stream, const std::vector<MeshInstance>& instances);
  int indexCount() const { return indexCount_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  int indexCount_ = 0;
};

// An RGBA8 texture with a full mipmap chain. `baseLevel` skips the top
// levels (the texture quality setting).
class GlTexture {
 public:
  GlTexture() = default;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture();
  // Rows top first.
  void upload(int width, int height, const std::uint8_t* rgba, bool mipmaps = true);
  void setBaseLevel(int skipped);
  unsigned id() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int levels() const { return levels_; }
  int baseLevel() const { return baseLevel_; }

 private:
  unsigned texture_ = 0;
  int width_ = 0, height_ = 0, levels_ = 1, baseLevel_ = 0;
};

// An off-screen colour (RGBA8 texture) + depth target.
class GlFramebuffer {
 public:
  GlFramebuffer() = default;
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;
  ~GlFramebuffer();
  // Recreates the storage when the size changes; false if incomplete.
  bool ensure(int width, int height);
  unsigned framebuffer() const { return fbo_; }
  unsigned colorTexture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// Clears the window's framebuffer to black and scales `source` (w × h) into
// the rectangle (x, y, width, height) of it, with linear filtering.
void presentScaled(const GlFramebuffer& source, int w, int h, int drawableWidth, int drawableHeight, int x, int y,
                   int width, int height);

// A depth texture for the sun's shadow, with comparison sampling.
class GlShadowMap {
 public:
  GlShadowMap() = default;
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;
  ~GlShadowMap();
  bool ensure(int size);
  // Soft: each lookup blends the four nearest comparisons; hard: one.
  void setSoft(bool soft);
  unsigned framebuffer() const { return fbo_; }
  unsigned texture() const { return depth_; }
  int size() const { return size_; }

 private:
  unsigned fbo_ = 0, depth_ = 0;
  int size_ = 0;
  int soft_ = -1;
};

// The pixels of a framebuffer (0 = the window's back buffer), RGBA8 with the
// top row first.
std::vector<std::uint8_t> readPixels(unsigned framebuffer, int width, int height);

}  // namespace savia
