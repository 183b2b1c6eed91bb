/*
 * Turns a glTF file into triangle parts ready for upload. The entry point parses the file, then
 * walks the node tree of one scene, multiplying transforms on the way down; each mesh it meets
 * becomes one part per triangle primitive, with vertices already moved into model space. Vertex
 * and index data is read through small typed views that point into the parsed model's buffers, so
 * they are usable only while that model is alive. A primitive that cannot be read is skipped and
 * the rest still load.
 */
#include "platform/gfx/model_data.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <exception>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace savia {

namespace {

// A typed view of one accessor; false when it cannot be read safely.
struct AccessorView {
  const std::uint8_t* data = nullptr;
  std::size_t count = 0, stride = 0;
  int componentType = 0, components = 0;
  bool normalized = false;

  // Copies bytes with memcpy because offset and stride may leave the value unaligned. A normalized
  // integer maps to 0..1, so byte 255 gives 1.0 and, without the flag, 255.0. Other component
  // types read as 0. Nothing is checked here: `i` must be below `count` and `c` below
  // `components`.
  float component(std::size_t i, int c) const {
    const std::uint8_t* p = data + i * stride;
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p + c * 4, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        const float v = p[c];
        return normalized ? v / 255.f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p + c * 2, 2);
        return normalized ? s / 65535.f : s;
      }
      default: return 0;
    }
  }
  std::uint32_t index(std::size_t i) const {
    const std::uint8_t* p = data + i * stride;
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
      default: return 0;
    }
  }
};

// Follows accessor, buffer view and buffer, checking each index before use. `out` is written only
// on success and borrows the model's bytes. Sparse accessors are refused, since their values are
// not all in the one buffer view.
bool view(const tinygltf::Model& m, int accessorIndex, AccessorView& out) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return false;
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessorIndex)];
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) || a.sparse.isSparse) return false;
  const tinygltf::BufferView& bv = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (bv.buffer < 0 || bv.buffer >= static_cast<int>(m.buffers.size())) return false;
  const tinygltf::Buffer& b = m.buffers[static_cast<std::size_t>(bv.buffer)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (size <= 0 || comps <= 0) return false;
  const std::size_t elem = static_cast<std::size_t>(size) * static_cast<std::size_t>(comps);
  // A byteStride of 0 means tightly packed, so the step is the element itself: 12 bytes for three
  // floats.
  const std::size_t stride = bv.byteStride ? bv.byteStride : elem;
  const std::size_t start = bv.byteOffset + a.byteOffset;
  if (a.count == 0) return false;
  // The last element needs only its own bytes, not a whole stride: three 12-byte positions at
  // stride 20 end at 20 * 2 + 12 = 52, not 60. The zero count has to be ruled out first, as count
  // - 1 would wrap.
  const std::size_t end = start + stride * (a.count - 1) + elem;
  if (end > b.data.size() || end > bv.byteOffset + bv.byteLength) return false;
  out = {b.data.data() + start, a.count, stride, a.componentType, comps, a.normalized};
  return true;
}

// A full matrix wins over separate translation, rotation and scale. glTF and glm both store
// columns first, so the 16 values copy straight across.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  // Built as translation * rotation * scale, so a vertex is scaled first and moved last. Absent
  // pieces leave the identity.
  glm::mat4 m(1);
  if (n.translation.size() == 3)
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores quaternions as x, y, z, w, while this glm constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Expands an 8-bit image of one to four channels to RGBA. Every early return leaves the part
// without a texture, so only its base colour remains.
void textureOf(const tinygltf::Model& m, int textureIndex, ModelPart& part) {
  if (textureIndex < 0 || textureIndex >= static_cast<int>(m.textures.size())) return;
  const int source = m.textures[static_cast<std::size_t>(textureIndex)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) return;
  const tinygltf::Image& img = m.images[static_cast<std::size_t>(source)];
  if (img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 1 || img.component > 4) return;
  const std::size_t pixels = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  // The copy below trusts width, height and channel count, so the pixel data must be at least that
  // long.
  if (img.image.size() < pixels * static_cast<std::size_t>(img.component)) return;
  part.texture.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* s = img.image.data() + i * static_cast<std::size_t>(img.component);
    std::uint8_t* d = part.texture.data() + i * 4;
    if (img.component >= 3) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2];
    } else {
      // One or two channels mean grey, or grey with alpha: (90, 128) becomes (90, 90, 90, 128).
      d[0] = d[1] = d[2] = s[0];
    }
    d[3] = img.component == 4 ? s[3] : img.component == 2 ? s[1] : 255;
  }
  part.textureWidth = img.width;
  part.textureHeight = img.height;
}

void addMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const glm::mat4& world, ModelData& out) {
  for (const tinygltf::Primitive& prim : mesh.primitives) {
    // -1 is tinygltf's unset mode, and glTF's default is triangles. Strips, fans, lines and points
    // are skipped.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    auto pos = prim.attributes.find("POSITION");
    AccessorView positions;
    if (pos == prim.attributes.end() || !view(m, pos->second, positions) || positions.components != 3 ||
        positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
      continue;
    AccessorView uvs;
    auto uv = prim.attributes.find("TEXCOORD_0");
    // The counts must match because the vertex loop reads both views with the same index.
    const bool hasUv = uv != prim.attributes.end() && view(m, uv->second, uvs) && uvs.components == 2 &&
                       uvs.count == positions.count;
    ModelPart part;
    if (prim.material >= 0 && prim.material < static_cast<int>(m.materials.size())) {
      const tinygltf::Material& mat = m.materials[static_cast<std::size_t>(prim.material)];
      const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) part.baseColor = glm::vec4(f[0], f[1], f[2], f[3]);
      part.doubleSided = mat.doubleSided;
      if (hasUv) textureOf(m, mat.pbrMetallicRoughness.baseColorTexture.index, part);
    }
    for (std::size_t i = 0; i < positions.count; ++i) {
      MeshVertex v;
      v.position = glm::vec3(world * glm::vec4(positions.component(i, 0), positions.component(i, 1),
                                               positions.component(i, 2), 1));
      if (hasUv) v.uv = {uvs.component(i, 0), uvs.component(i, 1)};
      part.mesh.vertices.push_back(v);
    }
    AccessorView indices;
    if (prim.indices >= 0) {
      // Unreadable indices drop the whole primitive; its vertices are not retried as a plain
      // triangle list.
      if (!view(m, prim.indices, indices) || indices.components != 1) continue;
      for (std::size_t i = 0; i + 2 < indices.count; i += 3) {
        const std::uint32_t a = indices.index(i), b = indices.index(i + 1), c = indices.index(i + 2);
        // A bad index costs only its own triangle, and no index past the vertex array reaches the
        // part.
        if (a >= positions.count || b >= positions.count || c >= positions.count) continue;
        part.mesh.indices.insert(part.mesh.indices.end(), {a, b, c});
      }
    } else {
      // Without indices, each three consecutive vertices form a triangle: seven give (0, 1, 2) and
      // (3, 4, 5), and the last is left out.
      for (std::uint32_t i = 0; i + 2 < positions.count; i += 3) part.mesh.indices.insert(part.mesh.indices.end(), {i, i + 1, i + 2});
    }
    // A mirroring node transform turns the winding inside out.
    if (glm::determinant(glm::mat3(world)) < 0)
      for (std::size_t i = 0; i + 2 < part.mesh.indices.size(); i += 3) std::swap(part.mesh.indices[i + 1], part.mesh.indices[i + 2]);
    // Parts without triangles are not kept, which lets the loader treat an empty list as a model
    // with nothing to draw.
    if (!part.mesh.indices.empty()) out.parts.push_back(std::move(part));
  }
}

// A mesh used by several nodes is added once per node, each copy with its own transform. Roots
// start at depth 0, and anything below depth 64 is left out.
void addNode(const tinygltf::Model& m, int index, const glm::mat4& parent, ModelData& out, int depth) {
  if (index < 0 || index >= static_cast<int>(m.nodes.size()) || depth > 64) return;  // a cycle would never end
  const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(index)];
  const glm::mat4 world = parent * nodeMatrix(n);
  if (n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size())) addMesh(m, m.meshes[static_cast<std::size_t>(n.mesh)], world, out);
  for (int child : n.children) addNode(m, child, world, out, depth + 1);
}

}  // namespace

// `out` is emptied first and is also empty whenever this returns false.
bool loadGltfModel(const std::filesystem::path& file, ModelData& out, std::string& error) {
  out.parts.clear();
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  bool ok = false;
  try {
    const std::string ext = file.extension().string();
    ok = (ext == ".glb" || ext == ".GLB") ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                                          : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
  } catch (const std::exception& e) {
    err = e.what();
    ok = false;
  }
  if (!ok) {
    error = file.string() + ": no es un modelo glTF legible" + (err.empty() ? std::string() : " (" + err + ")");
    return false;
  }
  // With no default scene named, the first one is used. If that index has no scene, every mesh is
  // added untransformed instead.
  const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (scene < static_cast<int>(model.scenes.size())) {
    for (int n : model.scenes[static_cast<std::size_t>(scene)].nodes) addNode(model, n, glm::mat4(1), out, 0);
  } else {
    for (const tinygltf::Mesh& mesh : model.meshes) addMesh(model, mesh, glm::mat4(1), out);
  }
  if (out.parts.empty()) {
    error = file.string() + ": el modelo no tiene triángulos";
    return false;
  }
  return true;
}

}  // namespace savia
