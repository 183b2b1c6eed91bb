#pragma once
#include <memory>
#include <vector>

namespace savia {

class World;

// Shows the pictures of the world's video players over a target, each scaled
// to fit the whole target with black bars where the shapes differ (later
// players on top). The scene renderer calls it between the scene and the
// screen UI. Each player's frames go to a texture of its own, uploaded only
// when the picture changed. Needs the GL context current.
class VideoPainter {
 public:
  VideoPainter();
  ~VideoPainter();
  VideoPainter(const VideoPainter&) = delete;
  VideoPainter& operator=(const VideoPainter&) = delete;

  // Draws into `framebuffer` (0: the window) of that size in pixels and
  // leaves it bound; nothing when no player shows a picture.
  void draw(World& world, unsigned framebuffer, int width, int height);

 private:
  struct Screen;
  std::vector<std::unique_ptr<Screen>> screens_;
};

}  // namespace savia
