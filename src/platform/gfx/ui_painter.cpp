// The UI painter, in order:
//   - fonts, colours and draw-list rectangles; world panels' outer frame;
//   - image shapes: simple, filled (horizontal, vertical, radial) and round;
//   - the painter's state: Dear ImGui context, font atlas, draw list, GL program;
//   - set-up and the frame's begin and end;
//   - button looks; world panels; screen canvases and labels.
#include "platform/gfx/ui_painter.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/shaders.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace savia {

namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};
// Baked sizes; text picks the smallest that is not much smaller than asked,
// so small and large texts both stay crisp.
constexpr float kFontSizes[] = {16.f, 32.f, 64.f};

// Spanish needs Latin-1 (á, ñ, ¿, ¡); typographic quotes, dashes and the
// ellipsis come from General Punctuation.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20AC, 0x20AC, 0};

ImTextureID toId(unsigned texture) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)); }

ImU32 pack(const Color& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.f, 1.f)));
}

// A rectangle in draw-list coordinates (y grows downwards).
struct ListRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// A world panel is laid out with the UI's own rule (layoutInParent), its
// root's rectangle placed around the root's pivot as the outer frame.
UiFrame panelRootFrame(const GameObject& root) {
  UiFrame f;
  glm::vec2 size(1), pivot(0.5f);
  if (const UiRect* r = root.getComponent<UiRect>()) {
    size = r->sizeDelta;
    pivot = r->pivot;
  }
  f.rmin = -pivot * size;
  f.rmax = f.rmin + size;
  return f;
}

// Panel units have y up; draw lists have y down.
ListRect panelRect(const UiFrame& f) {
  const ScreenRect r = f.outerRect();
  return {r.min.x, -r.max.y, r.max.x, -r.min.y};
}

// Where a ray from `c` (unit square coordinates, y up) at `degrees` leaves
// the square.
glm::vec2 squareExit(const glm::vec2& c, float degrees) {
  const float a = glm::radians(degrees);
  const glm::vec2 d(std::cos(a), std::sin(a));
  constexpr float eps = 1e-6f;
  float t = FLT_MAX;
  for (int i = 0; i < 2; ++i) {
    if (d[i] > eps) t = std::min(t, (1 - c[i]) / d[i]);
    else if (d[i] < -eps) t = std::min(t, -c[i] / d[i]);
  }
  if (t == FLT_MAX) t = 0;
  return glm::clamp(c + d * t, glm::vec2(0), glm::vec2(1));
}

// The part of the unit square swept from `start` by `sweep` degrees around
// `c` (sign: +1 counter-clockwise, -1 clockwise), as a fan from `c`. Every
// corner inside the sweep is a vertex, so the outline is exact.
std::vector<glm::vec2> sector(const glm::vec2& c, float start, float sweep, float sign) {
  std::vector<float> steps{0.f, sweep};
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& k : corners) {
    const glm::vec2 d = k - c;
    if (glm::length(d) < 1e-6f) continue;
    const float angle = glm::degrees(std::atan2(d.y, d.x));
    float s = std::fmod(sign * (angle - start), 360.f);
    if (s < 0) s += 360.f;
    if (s > 1e-3f && s < sweep - 1e-3f) steps.push_back(s);
  }
  std::sort(steps.begin(), steps.end());
  std::vector<glm::vec2> fan{c};
  for (float s : steps) fan.push_back(squareExit(c, start + sign * s));
  return fan;
}

std::vector<glm::vec2> ellipseFan(float start, float sweep, float sign) {
  const int steps = std::max(3, static_cast<int>(std::ceil(sweep / 10.f)));
  std::vector<glm::vec2> fan{{0.5f, 0.5f}};
  for (int i = 0; i <= steps; ++i) {
    const float a = glm::radians(start + sign * sweep * static_cast<float>(i) / static_cast<float>(steps));
    fan.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  return fan;
}

// The visible part of an image in unit-square coordinates (y up), as a fan.
std::vector<glm::vec2> imageShape(const UiImage& img, bool ellipse) {
  const float amount = img.imageType == UiImageType::Filled ? img.fillAmount() : 1.f;
  if (amount <= 0) return {};
  const float sign = img.fillClockwise ? -1.f : 1.f;
  const int origin = std::clamp(img.fillOrigin, 0, 3);
  if (ellipse) {
    if (img.imageType == UiImageType::Filled && img.fillMethod == UiFillMethod::Radial360 && amount < 1) {
      const float starts[4] = {270, 0, 90, 180};
      return ellipseFan(starts[origin], 360 * amount, sign);
    }
    return ellipseFan(0, 360, 1);
  }
  if (img.imageType != UiImageType::Filled || amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  switch (img.fillMethod) {
    case UiFillMethod::Horizontal: {
      const float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
      return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    }
    case UiFillMethod::Vertical: {
      const float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
      return {{0, a}, {1, a}, {1, b}, {0, b}};
    }
    case UiFillMethod::Radial90: {
      const glm::vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const float base[4] = {0, 270, 180, 90};
      const float start = img.fillClockwise ? base[origin] + 90 : base[origin];
      return sector(centres[origin], start, 90 * amount, sign);
    }
    case UiFillMethod::Radial180: {
      const glm::vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const float base[4] = {0, 270, 180, 90};
      const float start = img.fillClockwise ? base[origin] + 180 : base[origin];
      return sector(centres[origin], start, 180 * amount, sign);
    }
    case UiFillMethod::Radial360: {
      const float starts[4] = {270, 0, 90, 180};
      return sector({0.5f, 0.5f}, starts[origin], 360 * amount, sign);
    }
  }
  return {};
}

}  // namespace

struct UiPainter::Impl {
  ImGuiContext* context = nullptr;
  std::vector<char> fontFile;
  std::vector<ImFont*> fonts;
  bool fallbackFont = false;
  unsigned fontTexture = 0;
  GlProgram program;
  unsigned vao = 0;       // draw-list vertices (2D)
  unsigned worldVao = 0;  // world panel vertices (3D)
  GlStreamBuffer vertexStream, indexStream;
  std::unique_ptr<ImDrawList> list;
  bool inFrame = false;
  ImVec2 white{0, 0};

  // The frame's world panels, gathered into one list in world space so
  // they all go in one upload and as few draws as textures allow.
  struct WorldVertex {
    glm::vec3 pos;
    ImVec2 uv;
    ImU32 col;
  };
  struct WorldDraw {
    unsigned texture;
    std::size_t first, count;  // indices
  };
  std::vector<WorldVertex> worldVertices;
  std::vector<std::uint32_t> worldIndices;
  std::vector<WorldDraw> worldDraws;

  ~Impl() {
    list.reset();
    if (context) ImGui::DestroyContext(context);
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    for (GLuint a : {vao, worldVao})
      if (a) glDeleteVertexArrays(1, &a);
  }

  ImFont* font(float size) const {
    for (ImFont* f : fonts)
      if (f->FontSize * 1.25f >= size) return f;
    return fonts.back();
  }

  void beginList(unsigned texture) {
    list->_ResetForNewFrame();
    list->Flags = ImDrawListFlags_AllowVtxOffset;  // layout units can be far from pixels: no AA fringes
    list->PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f));
    list->PushTextureID(toId(texture));
  }

  void fan(const std::vector<glm::vec2>& shape, const ListRect& r, ImU32 col, const UiTexture& tex) {
    if (shape.size() < 3) return;
    if (tex.id) list->PushTextureID(toId(tex.id));
    const int n = static_cast<int>(shape.size());
    list->PrimReserve((n - 2) * 3, n);
    const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (const glm::vec2& p : shape) {
      const ImVec2 pos(r.x0 + p.x * r.width(), r.y1 - p.y * r.height());
      const ImVec2 uv = tex.id ? ImVec2(p.x, tex.bottomUp ? p.y : 1 - p.y) : white;
      list->PrimWriteVtx(pos, uv, col);
    }
    for (int i = 1; i + 1 < n; ++i) {
      list->PrimWriteIdx(base);
      list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
      list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (tex.id) list->PopTextureID();
  }

  void text(const std::string& s, const ListRect& r, float size, ImU32 col, UiTextAnchor alignment) {
    if (s.empty() || size <= 0.01f || (col >> IM_COL32_A_SHIFT) == 0) return;
    ImFont* f = font(size);
    const float scale = size / f->FontSize;
    const float wrap = std::max(r.width(), 0.f);
    struct Line {
      const char* begin;
      const char* end;
    };
    std::vector<Line> lines;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p <= end) {
      const char* para = std::find(p, end, '\n');
      const char* q = p;
      do {
        const char* eol = wrap > 0 ? f->CalcWordWrapPositionA(scale, q, para, wrap) : para;
        if (eol == q && q < para) ++eol;  // too narrow for one character: show it anyway
        lines.push_back({q, eol});
        q = eol;
        while (q < para && (*q == ' ' || *q == '\t')) ++q;
      } while (q < para);
      p = para + 1;
    }
    const int index = static_cast<int>(alignment);
    const int vertical = index / 3, horizontal = index % 3;
    const float total = size * static_cast<float>(lines.size());
    float y = vertical == 0 ? r.y0 : vertical == 1 ? r.y0 + (r.height() - total) * 0.5f : r.y1 - total;
    for (const Line& l : lines) {
      const float w = f->CalcTextSizeA(size, FLT_MAX, 0, l.begin, l.end).x;
      const float x = horizontal == 0 ? r.x0 : horizontal == 1 ? r.x0 + (r.width() - w) * 0.5f : r.x1 - w;
      if (l.end > l.begin) list->AddText(f, size, ImVec2(x, y), col, l.begin, l.end);
      y += size;
    }
  }

  // The current list, drawn with `matrix` from its coordinates to clip space.
  void render(const glm::mat4& matrix) {
    if (list->VtxBuffer.Size == 0) return;
    program.use();
    program.set("uMatrix", matrix);
    program.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    const std::size_t vertices =
        vertexStream.push(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    glBindBuffer(GL_ARRAY_BUFFER, vertexStream.id());
    pointAt(vertices, 2, sizeof(ImDrawVert), offsetof(ImDrawVert, pos), offsetof(ImDrawVert, uv), offsetof(ImDrawVert, col));
    const std::size_t indices =
        indexStream.push(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream.id());
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                               reinterpret_cast<void*>(indices + static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
    glBindVertexArray(0);
  }

  // Position, uv and colour attributes of the bound VAO into the bound
  // array buffer, from byte `base` on.
  static void pointAt(std::size_t base, GLint positionSize, GLsizei stride, std::size_t pos, std::size_t uv, std::size_t col) {
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + pos));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + uv));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(base + col));
  }

  // Moves the current list into the frame's world panels, placed by
  // `model` (list coordinates to the world).
  void addToWorld(const glm::mat4& model) {
    const std::size_t base = worldVertices.size();
    for (const ImDrawVert& v : list->VtxBuffer) {
      const glm::vec4 p = model * glm::vec4(v.pos.x, v.pos.y, 0, 1);
      worldVertices.push_back({glm::vec3(p), v.uv, v.col});
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const unsigned texture = static_cast<unsigned>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
      if (worldDraws.empty() || worldDraws.back().texture != texture)
        worldDraws.push_back({texture, worldIndices.size(), 0});
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        worldIndices.push_back(static_cast<std::uint32_t>(base + cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]));
      worldDraws.back().count += cmd.ElemCount;
    }
  }

  // Draws and forgets the gathered world panels, in the order they came.
  void drawWorld(const glm::mat4& viewProjection) {
    if (!worldDraws.empty()) {
      program.use();
      program.set("uMatrix", viewProjection);
      program.set("uTexture", 0);
      glActiveTexture(GL_TEXTURE0);
      glBindVertexArray(worldVao);
      const std::size_t vertices = vertexStream.push(worldVertices.data(), worldVertices.size() * sizeof(WorldVertex));
      glBindBuffer(GL_ARRAY_BUFFER, vertexStream.id());
      pointAt(vertices, 3, sizeof(WorldVertex), offsetof(WorldVertex, pos), offsetof(WorldVertex, uv), offsetof(WorldVertex, col));
      const std::size_t indices = indexStream.push(worldIndices.data(), worldIndices.size() * sizeof(std::uint32_t));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream.id());
      for (const WorldDraw& d : worldDraws) {
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(indices + d.first * sizeof(std::uint32_t)));
      }
      glBindVertexArray(0);
    }
    worldVertices.clear();
    worldIndices.clear();
    worldDraws.clear();
  }
};

UiPainter::UiPainter() : impl_(std::make_unique<Impl>()) {}
UiPainter::~UiPainter() = default;

bool UiPainter::usingFallbackFont() const { return impl_->fallbackFont; }

bool UiPainter::init(std::string& error, std::string& fontWarning) {
  Impl& m = *impl_;
  if (!m.program.build("ui", {shaders::kUiVertex}, {shaders::kUiFragment}, error)) return false;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  m.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI is ever saved
  io.LogFilename = nullptr;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;

  for (const char* path : kFontFiles) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    m.fontFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m.fontFile.size() > 1024) break;
    m.fontFile.clear();
  }
  if (!m.fontFile.empty()) {
    for (float size : kFontSizes) {
      ImFontConfig cfg;
      cfg.FontDataOwnedByAtlas = false;  // one file feeds every size
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      ImFont* f = io.Fonts->AddFontFromMemoryTTF(m.fontFile.data(), static_cast<int>(m.fontFile.size()), size, &cfg, kGlyphRanges);
      if (f) m.fonts.push_back(f);
    }
  }
  if (m.fonts.empty()) {
    m.fallbackFont = true;
    fontWarning = "No se encuentra la fuente DejaVu Sans (paquete fonts-dejavu-core): los textos usan la fuente básica";
    ImFontConfig cfg;
    cfg.SizePixels = 13;
    m.fonts.push_back(io.Fonts->AddFontDefault(&cfg));
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  glGenTextures(1, &m.fontTexture);
  glBindTexture(GL_TEXTURE_2D, m.fontTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage in the red channel reads as white with that alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  io.Fonts->SetTexID(toId(m.fontTexture));
  io.Fonts->ClearTexData();

  // Attribute pointers are set at each draw, into the frame's streams.
  for (unsigned* vao : {&m.vao, &m.worldVao}) {
    glGenVertexArrays(1, vao);
    glBindVertexArray(*vao);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  }
  glBindVertexArray(0);

  m.list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  ImGui::SetCurrentContext(previous ? previous : m.context);
  return true;
}

void UiPainter::beginFrame() {
  Impl& m = *impl_;
  if (!m.context || m.inFrame) return;
  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1024, 768);  // unused: every list is laid out by the UI state
  io.DeltaTime = 1.f / 60.f;
  ImGui::NewFrame();
  m.white = ImGui::GetFontTexUvWhitePixel();
  m.vertexStream.restart();
  m.indexStream.restart();
  m.inFrame = true;
}

void UiPainter::endFrame() {
  Impl& m = *impl_;
  if (!m.inFrame) return;
  ImGui::SetCurrentContext(m.context);
  ImGui::EndFrame();
  m.inFrame = false;
}

namespace {

template <class C>
C* enabledOn(const GameObject& o) {
  for (C* c : o.getComponents<C>())
    if (c->enabled() && !c->isDestroyed()) return c;
  return nullptr;
}

// Button looks multiply the button's own image: normal, hovered, pressed,
// disabled.
Color buttonTint(const UiButton& b, bool hovered) {
  if (!b.isInteractable()) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (b.isPressed()) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered) return {0.96f, 0.96f, 0.96f, 1};
  return Color::white();
}

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void UiPainter::drawWorldPanels(World& world, const glm::mat4& viewProjection, unsigned cullingMask,
                                const glm::vec3& cameraPosition) {
  Impl& m = *impl_;
  if (!m.inFrame) return;
  // Roots: the topmost object with a layout rectangle above an image or a
  // text that no canvas holds (a disabled canvas still owns its tree).
  std::vector<GameObject*> roots;
  auto consider = [&](GameObject& o) {
    GameObject* root = nullptr;
    for (Transform* t = &o.transform(); t; t = t->parent()) {
      GameObject& g = t->gameObject();
      if (g.getComponent<UiCanvas>()) return;
      if (g.getComponent<UiRect>()) root = &g;
    }
    if (!root) root = &o;
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  };
  for (UiImage* i : world.findObjectsOfType<UiImage>()) consider(i->gameObject());
  for (UiText* t : world.findObjectsOfType<UiText>()) consider(t->gameObject());
  if (roots.empty()) return;
  auto depthOf = [](GameObject* o) {
    int d = 0;
    for (Transform* t = o->transform().parent(); t; t = t->parent()) ++d;
    return d;
  };
  // A tree found twice (an image inside another root's tree) is drawn with
  // its outermost root only.
  std::stable_sort(roots.begin(), roots.end(), [&](GameObject* a, GameObject* b) { return depthOf(a) < depthOf(b); });
  std::set<const GameObject*> inside;
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    for (Transform* c : o.transform().children()) {
      inside.insert(&c->gameObject());
      mark(c->gameObject());
    }
  };
  std::vector<GameObject*> outer;
  for (GameObject* r : roots)
    if (!inside.count(r)) {
      outer.push_back(r);
      mark(*r);
    }
  auto distance = [&](GameObject* o) { return glm::length(o->transform().position() - cameraPosition); };
  std::stable_sort(outer.begin(), outer.end(), [&](GameObject* a, GameObject* b) { return distance(a) > distance(b); });

  const glm::mat4 flip = glm::scale(glm::mat4(1), glm::vec3(1, -1, 1));
  for (GameObject* root : outer) {
    if (!LayerMask{cullingMask}.contains(root->layer())) continue;
    m.beginList(m.fontTexture);
    std::function<void(GameObject&, const UiFrame&)> visit = [&](GameObject& o, const UiFrame& pf) {
      if (!o.activeInHierarchy() || o.isDestroyed()) return;
      const UiFrame f = &o == root ? pf : layoutInParent(o, pf);
      const ListRect r = panelRect(f);
      const float alpha = uiGroupAlpha(o);
      for (UiImage* img : o.getComponents<UiImage>()) {
        if (!img->enabled()) continue;
        const UiTexture tex = img->sprite.empty() || !sprites_ ? UiTexture{} : sprites_(world, img->sprite);
        m.fan(imageShape(*img, false), r, pack(img->color, alpha), tex);
      }
      for (UiText* t : o.getComponents<UiText>())
        if (t->enabled()) m.text(t->text, r, static_cast<float>(t->fontSize) * f.scale.y, pack(t->color, alpha), t->alignment);
      for (Transform* child : o.transform().children()) visit(child->gameObject(), f);
    };
    visit(*root, panelRootFrame(*root));
    m.addToWorld(root->transform().localToWorld() * flip);
  }
  m.drawWorld(viewProjection);
}

void UiPainter::drawScreen(World& world, int targetWidth, int targetHeight) {
  Impl& m = *impl_;
  if (!m.inFrame || targetWidth <= 0 || targetHeight <= 0) return;
  UiService* ui = world.findService<UiService>();
  if (!ui) return;
  const Input& input = world.service<Input>();
  const float W = static_cast<float>(std::max(1, input.screenWidth()));
  const float H = static_cast<float>(std::max(1, input.screenHeight()));
  m.beginList(m.fontTexture);

  const std::vector<GameObject*> order = ui->drawOrder();
  // Which button the pointer rests on, found the way a press would find it.
  const UiButton* hovered = nullptr;
  if (ui->cursor().lockState != CursorLockMode::Locked) {
    GameObject* under = ui->hitTest(input.mousePosition());
    for (Transform* t = under ? &under->transform() : nullptr; t; t = t->parent()) {
      if (UiButton* b = enabledOn<UiButton>(t->gameObject())) {
        hovered = b;
        break;
      }
      if (enabledOn<UiJoystick>(t->gameObject())) break;
    }
  }
  // Sticks and their knobs are round unless a sprite says otherwise.
  std::set<const GameObject*> round;
  for (GameObject* o : order)
    if (UiJoystick* j = enabledOn<UiJoystick>(*o)) {
      round.insert(o);
      if (UiRect* h = j->handleRect.get()) round.insert(&h->gameObject());
    }

  auto toList = [&](const ScreenRect& s) { return ListRect{s.min.x, H - s.max.y, s.max.x, H - s.min.y}; };
  for (GameObject* o : order) {
    const float alpha = uiGroupAlpha(*o);
    if (alpha <= 0) continue;
    const ListRect r = toList(uiScreenRect(*o));
    const UiButton* button = enabledOn<UiButton>(*o);
    const Color tint = button ? buttonTint(*button, button == hovered) : Color::white();
    bool anyImage = false;
    for (UiImage* img : o->getComponents<UiImage>()) {
      if (!img->enabled()) continue;
      anyImage = true;
      const UiTexture tex = img->sprite.empty() || !sprites_ ? UiTexture{} : sprites_(world, img->sprite);
      const bool ellipse = img->sprite.empty() && round.count(o);
      m.fan(imageShape(*img, ellipse), r, pack(times(img->color, tint), alpha), tex);
    }
    if (UiJoystick* stick = enabledOn<UiJoystick>(*o); stick && !anyImage) {
      // A stick drawn by nobody else: a translucent base and a knob.
      UiImage disc;
      m.fan(imageShape(disc, true), r, pack({1, 1, 1, 0.25f}, alpha), {});
      UiRect* handle = stick->handleRect.get();
      if (!handle) {
        const glm::vec2 c = uiScreenPivot(*o) + stick->direction() * stick->handleRange * uiScreenScale(*o);
        const float k = 0.2f * std::min(r.width(), r.height());
        m.fan(imageShape(disc, true), {c.x - k, H - c.y - k, c.x + k, H - c.y + k}, pack({1, 1, 1, 0.6f}, alpha), {});
      } else if (!enabledOn<UiImage>(handle->gameObject()) && handle->gameObject().activeInHierarchy()) {
        m.fan(imageShape(disc, true), toList(uiScreenRect(handle->gameObject())), pack({1, 1, 1, 0.6f}, alpha), {});
      }
    }
    for (UiText* t : o->getComponents<UiText>())
      if (t->enabled())
        m.text(t->text, r, static_cast<float>(t->fontSize) * uiScreenScale(*o).y, pack(t->color, alpha), t->alignment);
  }
  // Immediate-mode labels come last, over every canvas.
  for (const UiLabel& l : ui->labels())
    m.text(l.text, {l.rect.x, l.rect.y, l.rect.x + l.rect.width, l.rect.y + l.rect.height}, static_cast<float>(l.fontSize),
           pack(l.color, 1), UiTextAnchor::UpperLeft);

  // Pixels of the layout, y down, to the whole target.
  const glm::mat4 ortho = glm::ortho(0.f, W, H, 0.f, -1.f, 1.f);
  m.render(ortho);
}

}  // namespace savia
