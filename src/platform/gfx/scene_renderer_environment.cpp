// What surrounds the meshes: the sky, terrains with their grass, particles
// and lines.
#include "platform/gfx/scene_renderer_detail.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/gfx/palette.h"

namespace savia {

using namespace scene_render;

namespace {

// Limit for one drawParticles call, shared by the systems it draws; at 8 floats per particle the
// streamed data stays within 640,000 bytes.
constexpr int kMaxParticles = 20000;
// Limit per terrain, not for the whole scene; grassFor lowers the density evenly to stay near it.
constexpr long kMaxGrassBlades = 250000;
constexpr float kGrassChunk = 8;       // metres per side of a grass chunk
constexpr float kMaxGrassDistance = 150;

// Stateless mixing: equal input gives equal output, so scattering grass needs no stored random
// generator. Zero maps to zero.
std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result lies in
// [0, 1) and cannot round up to 1.
float hash01(std::uint32_t x) { return static_cast<float>(hash(x) >> 8) / 16777216.f; }

}  // namespace

void SceneRenderer::Impl::drawSky(const View& v) {
  sky.use();
  sky.set("uInvViewProj", glm::inverse(v.viewProj));
  sky.set("uCameraPos", v.position);
  sky.set("uTop", glm::vec3(env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b));
  sky.set("uHorizon", glm::vec3(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b));
  sky.set("uBottom", glm::vec3(env.skyBottomColor.r, env.skyBottomColor.g, env.skyBottomColor.b));
  // Drawn after the opaque scene at the far plane: only uncovered pixels
  // pay for it.
  glDepthFunc(GL_LEQUAL);
  // The sky is tested against depth but must not write it, so whatever is drawn later still
  // compares with the real scene.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  // The three vertices carry no attributes; a core profile context still needs a vertex array
  // bound, hence emptyVao.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth writes and the strict test are put back here; culling stays off, and bindSurface sets it
  // again for each part.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats.drawCalls;
}

// Returns the cached blades of a terrain, rebuilding them when its position, size or rate has
// changed. Blades are stored in world space, which is why even a move forces a rebuild. Needs a
// current GL context.
GrassField* SceneRenderer::Impl::grassFor(const Terrain& t, float rate) {
  auto& slot = grassFields[&t];
  const glm::vec3 origin = t.transform().position();
  const glm::vec3 size = glm::max(t.size, glm::vec3(0));
  if (slot && slot->origin == origin && slot->size == size && slot->rate == rate) return slot.get();
  // Replacing the slot destroys the old field, whose destructor frees its vertex array and buffer.
  slot = std::make_unique<GrassField>();
  GrassField& f = *slot;
  f.origin = origin;
  f.size = size;
  // The requested rate is stored, not the capped one, since the next call compares against the
  // request; storing the capped value would rebuild a large field every time.
  f.rate = rate;
  const double area = static_cast<double>(size.x) * static_cast<double>(size.z);
  float perSquareMetre = rate;
  // On a 200 by 200 m terrain a rate of 8 would give 320,000 blades, so it drops to 250,000 /
  // 40,000 = 6.25 per square metre, or 400 in a full chunk.
  if (area * perSquareMetre > static_cast<double>(kMaxGrassBlades))
    perSquareMetre = static_cast<float>(static_cast<double>(kMaxGrassBlades) / area);
  std::vector<float> verts;
  const int cx = std::max(1, static_cast<int>(std::ceil(size.x / kGrassChunk)));
  const int cz = std::max(1, static_cast<int>(std::ceil(size.z / kGrassChunk)));
  std::vector<glm::vec4> blades;
  for (int zc = 0; zc < cz; ++zc) {
    for (int xc = 0; xc < cx; ++xc) {
      const float x0 = static_cast<float>(xc) * kGrassChunk, z0 = static_cast<float>(zc) * kGrassChunk;
      // Chunks at the far edges are cut to the terrain: with 20 m along x the third chunk is 4 m
      // wide. A terrain of zero size yields no chunks, yet its empty field is still cached.
      const float w = std::min(kGrassChunk, size.x - x0), d = std::min(kGrassChunk, size.z - z0);
      if (w <= 0 || d <= 0) continue;
      const float expected = perSquareMetre * w * d;
      const std::uint32_t seed = static_cast<std::uint32_t>(xc * 73856093) ^ static_cast<std::uint32_t>(zc * 19349663);
      int n = static_cast<int>(expected);
      // The fraction becomes a chance of one more blade: an expected 2.4 gives two blades, or
      // three when the hash is below 0.4. Plain truncation would leave sparse grass bare.
      if (hash01(seed) < expected - static_cast<float>(n)) ++n;
      blades.clear();
      for (int i = 0; i < n; ++i) {
        const std::uint32_t s = hash(seed + static_cast<std::uint32_t>(i) * 2654435761U);
        // Different masks on one hash give x, height, z and a spare random value. Positions do not
        // follow the index, so the first n blades of a chunk are spread over its whole area;
        // drawTerrains relies on this when it thins.
        blades.push_back({x0 + hash01(s) * w, hash01(s ^ 0x9e3779b9U), z0 + hash01(s ^ 0x85ebca6bU) * d, hash01(s ^ 0xc2b2ae35U)});
      }
      GrassChunk chunk;
      // Must be read before this chunk's vertices are appended; six floats make one vertex.
      chunk.first = static_cast<GLint>(verts.size() / 6);
      chunk.blades = n;
      chunk.centre = origin + glm::vec3(x0 + w * 0.5f, 0.3f, z0 + d * 0.5f);
      // A full 8 m chunk gets 6.6 m, more than its half diagonal of about 5.7 m, leaving room for
      // blade height and some sway.
      chunk.radius = 0.75f * std::max(w, d) + 0.6f;
      for (const glm::vec4& b : blades) {
        // Heights run from 0.25 to 0.55 m. The three corners of a blade share one root position
        // and differ just in the corner number, so the shader has to spread them.
        const float height = 0.25f + 0.3f * b.y;
        for (int corner = 0; corner < 3; ++corner)
          verts.insert(verts.end(), {origin.x + b.x, origin.y, origin.z + b.z, b.w, height, static_cast<float>(corner)});
      }
      if (n > 0) f.chunks.push_back(chunk);
    }
  }
  glGenVertexArrays(1, &f.vao);
  glGenBuffers(1, &f.vbo);
  glBindVertexArray(f.vao);
  glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Each vertex is 24 bytes: root position and random value first, then height and corner number
  // from byte 16. This layout must match the insert above.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return slot.get();
}

void SceneRenderer::Impl::drawTerrains(World& w, const View& v) {
  const std::vector<Terrain*>& terrains = contents.terrains;
  if (terrains.empty()) return;
  clearBatches();
  for (Terrain* t : terrains) {
    if (!v.mask.contains(t->gameObject().layer())) continue;
    const glm::vec3 pos = t->transform().position();
    // The unit quad is stretched to the terrain's x and z size; negative sizes collapse to zero.
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), pos), glm::vec3(std::max(0.f, t->size.x), 1, std::max(0.f, t->size.z)));
    MeshInstance inst{};
    std::memcpy(inst.model, glm::value_ptr(m), sizeof(inst.model));
    const glm::vec4 c = palette::kGround.vec();
    std::memcpy(inst.color, glm::value_ptr(c), sizeof(inst.color));
    // Same slot that collectItems fills from receiveShadows, so the ground takes shadows.
    inst.params[0] = 1;
    addToBatch(&terrainQuad, inst);
  }
  glEnable(GL_CULL_FACE);
  useLit(false, true);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white.id());
  // Unlit mode here means that drawBatches leaves the program and texture alone; bindSurface would
  // replace the ground program with a mesh one.
  drawBatches(false);

  // Grass: density and reach follow the terrain and the quality scale;
  // far chunks draw a thinner share of their (shuffled) blades.
  GlProgram& grass = *grassPrograms[static_cast<std::size_t>(shadowMode)];
  setCommon(grass, v);
  glDisable(GL_CULL_FACE);
  for (Terrain* t : terrains) {
    if (!v.mask.contains(t->gameObject().layer())) continue;
    const float density = std::max(0.f, t->detailObjectDensity) * std::max(0.f, quality.terrainDetailDensityScale);
    const float reach = std::min(std::max(0.f, t->detailObjectDistance), kMaxGrassDistance);
    // A density of 1 gives 4 blades per square metre, and anything from 2 upwards stays at 8. The
    // quality scale is already included, so changing it rebuilds the field.
    const float rate = std::min(4.f * density, 8.f);  // blades per square metre
    if (rate <= 0 || reach <= 0) continue;
    GrassField* f = grassFor(*t, rate);
    f->seen = true;
    grass.set("uTime", static_cast<float>(w.time().time));
    grass.set("uWave", glm::vec3(t->wavingGrassStrength, t->wavingGrassSpeed, t->wavingGrassAmount));
    const glm::vec3 tint(t->wavingGrassTint.r, t->wavingGrassTint.g, t->wavingGrassTint.b);
    // The tint counts for 35 percent: a white tint brightens the base green by 1.14.
    grass.set("uGrassColor", glm::vec3(palette::kGrass.r, palette::kGrass.g, palette::kGrass.b) * glm::mix(glm::vec3(1), tint * 1.4f, 0.35f));
    glBindVertexArray(f->vao);
    for (const GrassChunk& c : f->chunks) {
      // Distance to the near side of the chunk's sphere; it is negative when the camera is inside.
      const float dist = glm::length(c.centre - v.position) - c.radius;
      if (dist > reach || !sphereVisible(v.planes, c.centre, c.radius)) continue;
      // With a reach of 100 m, chunks are full up to 35 m, have 57.5 percent at 67.5 m and 15
      // percent at 100 m.
      const float share = dist < reach * 0.35f ? 1.f : glm::mix(1.f, 0.15f, (dist - reach * 0.35f) / (reach * 0.65f));
      const GLsizei n = static_cast<GLsizei>(static_cast<float>(c.blades) * share);
      if (n <= 0) continue;
      glDrawArrays(GL_TRIANGLES, c.first, n * 3);
      ++stats.drawCalls;
      // Blades are counted for the screen view alone, while draw calls and triangles add up over
      // the views.
      if (v.screen) stats.grassBlades += n;
      stats.triangles += n;
    }
    glBindVertexArray(0);
  }
}

void SceneRenderer::Impl::drawParticles(const View& v) {
  particleData.clear();
  int count = 0;
  for (ParticleSystem* ps : contents.particleSystems) {
    if (!v.mask.contains(ps->gameObject().layer()) || ps->particles().empty()) continue;
    const bool local = ps->simulationSpace == ParticleSpace::Local;
    // Local particles follow their object's transform; their size is passed on unscaled.
    const glm::mat4 m = local ? ps->transform().localToWorld() : glm::mat4(1);
    for (const Particle& p : ps->particles()) {
      // Leaves just this system's loop, but the count is kept, so later systems add nothing
      // either.
      if (count >= kMaxParticles) break;
      const glm::vec3 pos = local ? glm::vec3(m * glm::vec4(p.position, 1)) : p.position;
      particleData.insert(particleData.end(), {pos.x, pos.y, pos.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
      ++count;
    }
  }
  if (count == 0) return;
  setCommon(particles, v);
  particles.set("uRight", v.right);
  particles.set("uUp", v.up);
  // The push returns the byte offset of this data in the shared stream, so the attribute pointers
  // below must be set again for each draw.
  const std::size_t at = instanceStream.push(particleData.data(), particleData.size() * sizeof(float));
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceStream.id());
  for (GLuint i = 0; i < 2; ++i)
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(at + i * 4 * sizeof(float)));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  glBindVertexArray(0);
  ++stats.drawCalls;
  if (v.screen) stats.particles += count;
}

void SceneRenderer::Impl::drawLines(const View& v) {
  lineData.clear();
  for (LineRenderer* l : contents.lines) {
    if (!v.mask.contains(l->gameObject().layer()) || l->positionCount() < 2) continue;
    const std::vector<glm::vec3> pts = l->worldPositions();
    // Closing the loop takes at least three points: three looped points give three segments, two
    // give one, as a second would retrace the first.
    const std::size_t segments = pts.size() - 1 + (l->loop && pts.size() > 2 ? 1 : 0);
    const float half = std::max(0.f, l->width) * 0.5f;
    const Color& c = l->color;
    for (std::size_t i = 0; i < segments; ++i) {
      const glm::vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
      const glm::vec3 dir = b - a;
      if (glm::length(dir) < 1e-6f) continue;
      // The strip turns about its own axis to face the camera.
      glm::vec3 side = glm::cross(dir, v.position - (a + b) * 0.5f);
      // The cross product vanishes when the camera lies on the segment's line; the view's up
      // vector then gives the width direction, and a segment parallel to that too is skipped.
      if (glm::length(side) < 1e-6f) side = glm::cross(dir, v.up);
      if (glm::length(side) < 1e-6f) continue;
      side = glm::normalize(side) * half;
      const glm::vec3 q[4] = {a - side, a + side, b + side, b - side};
      // Two triangles per segment, 42 floats in all. Segments are separate quads, with no joint
      // filled in at corners.
      for (int idx : {0, 1, 2, 0, 2, 3}) lineData.insert(lineData.end(), {q[idx].x, q[idx].y, q[idx].z, c.r, c.g, c.b, c.a});
    }
  }
  if (lineData.empty()) return;
  setCommon(lines, v);
  // The winding of a quad depends on where the camera stands, so culling could drop visible
  // strips.
  glDisable(GL_CULL_FACE);
  const std::size_t at = instanceStream.push(lineData.data(), lineData.size() * sizeof(float));
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceStream.id());
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(at));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(at + 3 * sizeof(float)));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData.size() / 7));
  glBindVertexArray(0);
  ++stats.drawCalls;
}

}  // namespace savia
