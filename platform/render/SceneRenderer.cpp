/*
 * Turns the active cameras and canvases into vertex and index data and hands it to the GL device
 * in an order that blends correctly. A frame starts in Render: cameras draw first, sorting their
 * sprites, meshes and particles by a packed key, and canvases go on top, lightly reordered to save
 * batches. Both paths append to the shared vertices_ and indices_ arrays and describe slices of
 * them with Items, so the arrays may only be cleared once the Items cut from them have been
 * submitted. Textures reach the GPU through Sync, which has to run before a draw uses the handle
 * and uploads only what changed.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderers.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform::render {

namespace {
// Positions arrive here already in world space, so the device matrix only has to hold view and
// projection, and objects with different transforms can share a batch.
Vertex V(Vector3 p, float u, float v, Color c) {
  Color32 q = Color32::From(c);
  return {p.x, p.y, p.z, u, v, q.r, q.g, q.b, q.a};
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Sort keys: 8 bits sorting layer, 16 bits order, 20 bits inverted distance (far first), 8 bits shader,
// 12 bits texture. Equal keys keep submission order.
std::uint64_t Key(int layer, int order, float distance, float farPlane, std::uint32_t program, std::uint32_t texture) {
  // Layers outside 0 to 255 are clamped and so sort together with the nearest valid layer.
  auto l = static_cast<std::uint64_t>(std::clamp(layer, 0, 255));
  // The bias makes negative orders sort below positive ones as unsigned bits: order -5 becomes
  // 32763, order 0 becomes 32768.
  auto o = static_cast<std::uint64_t>(std::clamp(order + 32768, 0, 65535));
  float t = farPlane > 0 ? std::clamp(distance / farPlane, 0.f, 1.f) : 0.f;
  // Inverted so that far items get smaller keys and are drawn first. With a far plane of 100,
  // distance 25 gives 786431 and distance 10 gives 943717, so the nearer item lands on top.
  auto d = static_cast<std::uint64_t>((1.f - t) * 1048575.f);
  // Only the low bits of the program and texture handles fit. Handles 5 and 4101 look alike here,
  // which costs grouping at most, because the draw uses the full handles kept in the item's state.
  return (l << 56) | (o << 40) | (d << 20) | (static_cast<std::uint64_t>(program & 0xFF) << 12) | (texture & 0xFFF);
}

// Pairs compare by layer first and order second, with both ends included. For a range from (1, 10)
// to (2, 0), layer 1 order 50 is inside and layer 2 order 1 is outside.
bool InRange(const SpriteMask& m, int layer, int order) {
  if (!m.isCustomRangeActive) return true;
  auto pos = std::make_pair(layer, order);
  return std::make_pair(m.backSortingLayerID, m.backSortingOrder) <= pos &&
         pos <= std::make_pair(m.frontSortingLayerID, m.frontSortingOrder);
}

// The four world corners (bottom-left, top-left, top-right, bottom-right) of a sprite drawn by a transform,
// and the sprite's rectangle in texture coordinates.
struct SpriteQuad {
  Vector3 corner[4];
  Rect uv;
};

// The pivot becomes the local origin and pixels become world units before the transform is
// applied. A 200 x 100 sprite with its pivot at (100, 50) and 100 pixels per unit spans (-1, -0.5)
// to (1, 0.5).
SpriteQuad QuadOf(const Sprite& sprite, const Transform& t) {
  Rect sr = sprite.rect();
  Vector2 pv = sprite.pivot();
  // A zero or negative value would divide by zero or flip the sprite, so 100 stands in for it.
  float ppu = sprite.pixelsPerUnit() > 0 ? sprite.pixelsPerUnit() : 100.f;
  float x0 = -pv.x / ppu, y0 = -pv.y / ppu, x1 = (sr.width - pv.x) / ppu, y1 = (sr.height - pv.y) / ppu;
  auto tw = static_cast<float>(sprite.texture()->width()), th = static_cast<float>(sprite.texture()->height());
  return {{t.TransformPoint({x0, y0, 0}), t.TransformPoint({x0, y1, 0}), t.TransformPoint({x1, y1, 0}),
           t.TransformPoint({x1, y0, 0})},
          {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th}};
}

std::shared_ptr<Texture2D> MakeParticleTexture() {
  constexpr int n = 64;
  auto t = Texture2D::Create(n, n);
  t->name = "particle";
  auto px = t->GetPixelData();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Measured at pixel centres and mapped to -1..1, which keeps the dot symmetric: column 0
      // gives -0.984 and column 63 gives 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Opaque up to radius 0.875, then falling to clear at 1; radius 0.95 gives 0.4. The
      // texture's corners lie beyond radius 1 and stay clear.
      float a = std::clamp((1.f - r) * 8.f, 0.f, 1.f);  // a round dot with a soft rim
      px[static_cast<std::size_t>(y * n + x)] = {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))};
    }
  t->Apply(false);
  return t;
}
}  // namespace

SceneRenderer::SceneRenderer(GlDevice& device) : device_(device) {
  // Layout measures text with the font it is drawn in; the measure keeps its own copy of the font, so it
  // outlives this renderer.
  TextMetrics::SetMeasurer(
      [font = std::shared_ptr<Font>(), tried = false](std::string_view text, float size, float wrapWidth) mutable {
        if (!tried) {
          // Set before loading, so a font that fails to load is not tried again for every text
          // measured; the estimate below serves from then on.
          tried = true;
          std::string error;
          font = Font::Load((AssetsRoot() / "Fonts" / "DejaVuSans.ttf").string(), &error);
        }
        return font ? font->Measure(text, size, wrapWidth) : TextMetrics::Estimate(text, size, wrapWidth);
      });
}
SceneRenderer::~SceneRenderer() = default;

// The insert succeeds only for a key not seen before, so a problem met every frame logs a single
// line. The key identifies the problem; a later line under the same key is dropped.
void SceneRenderer::ReportOnce(const std::string& key, const std::string& line) {
  if (reported_.emplace(key, true).second) Console::LogError(line);
}

// Nothing is loaded here; clearing the tried flag makes the next font() call load from the new
// path. A pointer obtained from font() earlier must not be used after this.
void SceneRenderer::SetFontPath(std::string path) {
  fontPath_ = std::move(path);
  font_.reset();
  fontTried_ = false;
}

// Loads on first use and returns null when that failed. The failure is remembered until
// SetFontPath, so text drawing does not go back to the disk every frame.
Font* SceneRenderer::font() {
  if (!fontTried_) {
    fontTried_ = true;
    std::string path = fontPath_.empty() ? (AssetsRoot() / "Fonts" / "DejaVuSans.ttf").string() : fontPath_;
    std::string error;
    font_ = Font::Load(path, &error);
    if (!font_) ReportOnce("font:" + path, "Renderer: " + error + "; text is not drawn");
  }
  return font_.get();
}

bool SceneRenderer::AddShader(const std::string& name, const std::string& fragmentSource) {
  std::string error;
  ProgramHandle p = device_.CreateProgram(fragmentSource, &error);
  // A failed compile is stored too, as 0. ProgramFor can then skip its draws quietly, since the
  // error is logged here, and still report names that were never added.
  shaders_[name] = p;
  if (!p)
    Console::LogError("Renderer: shader \"" + name + "\" failed to compile: " + error + "; draws with it are skipped");
  return p != 0;
}

// An empty name means the default program. Callers must test `skip` rather than the returned
// handle to decide whether to draw.
ProgramHandle SceneRenderer::ProgramFor(const std::string& name, bool* skip) {
  *skip = false;
  if (name.empty()) return device_.defaultProgram();
  auto it = shaders_.find(name);
  if (it == shaders_.end()) {
    ReportOnce("shader:" + name, "Renderer: unknown shader \"" + name + "\"; draws with it are skipped");
    *skip = true;
    return 0;
  }
  if (!it->second) *skip = true;
  return it->second;
}

// Returns the GPU handle for a texture, uploading first if its contents changed. A null texture
// gives the white one, so the vertex colour shows alone; 0 means the texture cannot be drawn and
// the caller leaves the item out.
TextureHandle SceneRenderer::Sync(const std::shared_ptr<Texture2D>& tex) {
  if (!tex) return device_.whiteTexture();
  TextureEntry& e = textures_[tex.get()];
  // Entries are keyed by raw address, so the weak pointer is what proves that the entry still
  // belongs to this very texture.
  if (e.texture.lock() != tex) {  // new, or an address reused by another texture
    if (e.handle) device_.DeleteTexture(e.handle);
    e = TextureEntry{};
    e.texture = tex;
  }
  // A failure sticks to the entry, so an oversized or refused texture is not attempted again each
  // frame.
  if (e.failed) return 0;
  // Nothing was applied since the last upload, which is the usual case and costs no GL work.
  if (e.handle && e.uploads == tex->uploadCount()) return e.handle;
  const auto* data = tex->GetPixelData().data();
  if (!e.handle) {
    if (tex->width() > device_.maxTextureSize() || tex->height() > device_.maxTextureSize()) {
      e.failed = true;
      ReportOnce("texsize:" + std::to_string(reinterpret_cast<std::uintptr_t>(tex.get())),
                 "Renderer: texture \"" + tex->name + "\" is " + std::to_string(tex->width()) + " x " +
                     std::to_string(tex->height()) + ", larger than the device limit of " +
                     std::to_string(device_.maxTextureSize()) + "; it is not drawn");
      return 0;
    }
    e.handle = device_.CreateTexture(tex->width(), tex->height(), data, true, tex->mipChain());
    if (!e.handle) {
      e.failed = true;
      return 0;
    }
    stats_.uploadedRows += tex->height();
  } else {
    // Only the rows touched since the last upload are sent. If rows 100 to 140 changed, 40 rows go
    // up, read from 100 * width pixels into the data. An empty range here means the count moved
    // without saying where, so the whole texture is sent.
    Texture2D::RowRange rows = tex->pendingRows();
    if (rows.empty()) rows = {0, tex->height()};
    device_.UpdateRows(e.handle, tex->width(), rows.begin, rows.end,
                       data + static_cast<std::size_t>(rows.begin) * static_cast<std::size_t>(tex->width()),
                       tex->mipChain());
    stats_.uploadedRows += rows.end - rows.begin;
  }
  ++stats_.textureUploads;
  // Done after a first full upload as well, since that already carried the pending rows; left in
  // place, they would be sent again with the next change.
  tex->ClearPendingRows();
  e.uploads = tex->uploadCount();
  return e.handle;
}

// Frees the GPU copies of textures nobody owns any more. Render calls it before collecting
// anything, so no item of the new frame can refer to a deleted handle.
void SceneRenderer::SweepTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      device_.DeleteTexture(it->second.handle);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Textures come back by themselves at their next Sync, but shader names are forgotten and must be
// added again before materials can use them.
void SceneRenderer::ReleaseGpu() {
  for (auto& [k, e] : textures_) device_.DeleteTexture(e.handle);
  textures_.clear();
  shaders_.clear();
}

void SceneRenderer::PushQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Rect uv, Color color) {
  // a bottom-left, b top-left, c top-right, d bottom-right
  auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.push_back(V(a, uv.xMin(), uv.yMin(), color));
  vertices_.push_back(V(b, uv.xMin(), uv.yMax(), color));
  vertices_.push_back(V(c, uv.xMax(), uv.yMax(), color));
  vertices_.push_back(V(d, uv.xMax(), uv.yMin(), color));
  // Two triangles sharing the diagonal from a to c. Indices are absolute in vertices_: with 8
  // vertices already there, the quad adds 8, 9, 10, 8, 10, 11.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
}

// The item covers everything from the given marks to the present end of both arrays. Take the
// marks before pushing geometry and call this before anything else is pushed; one quad after marks
// 8 and 12 gives 4 vertices and 6 indices.
SceneRenderer::Item SceneRenderer::MakeItem(std::uint32_t v0, std::uint32_t i0) const {
  Item it;
  it.v0 = v0;
  it.i0 = i0;
  it.vn = static_cast<std::uint32_t>(vertices_.size()) - v0;
  it.in = static_cast<std::uint32_t>(indices_.size()) - i0;
  return it;
}

void SceneRenderer::Render(int width, int height) {
  // Reset before the early return, so a frame that cannot be drawn reports zeros and not the
  // previous frame's numbers.
  stats_ = {};
  if (!device_.ready() || !device_.ResizeTarget(width, height)) return;
  device_.BindTarget();
  device_.ResetStats();
  SweepTextures();
  if (font_) font_->BeginFrame();  // last frame's glyph quads are drawn: their atlas pages may be reused
  device_.Viewport(0, 0, width, height);
  // Covers the whole target, so areas outside every camera's rectangle are black and do not keep
  // the last frame.
  device_.Clear(Color::black(), true, true);
  for (Camera* cam : Camera::allCameras()) DrawCamera(*cam);
  DrawCanvases(width, height);
  // The device collects draws into batches, so the last one must be flushed before the draw calls
  // are counted.
  device_.Flush();
  stats_.drawCalls = device_.drawCalls();
}

void SceneRenderer::DrawCamera(Camera& cam) {
  Rect pr = cam.pixelRect();
  auto px = static_cast<int>(std::lround(pr.x)), py = static_cast<int>(std::lround(pr.y));
  auto pw = static_cast<int>(std::lround(pr.width)), ph = static_cast<int>(std::lround(pr.height));
  if (pw <= 0 || ph <= 0) return;
  device_.Viewport(px, py, pw, ph);
  // A skybox camera is filled with its background colour, as no sky is drawn. With other flags the
  // pixels of earlier cameras stay and this camera draws over them.
  if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
    Color bg = cam.backgroundColor;
    // Keeps the target opaque whatever alpha the background colour was given.
    bg.a = 1;
    device_.ClearRect(px, py, pw, ph, bg);
  }
  float view[16], proj[16], vp[16];
  cam.worldToCameraMatrix(view);
  cam.projectionMatrix(proj);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      // Projection times view, with both matrices stored by column: the element at column c, row r
      // sits at c * 4 + r. Swapping the factors would project before moving into camera space.
      for (int k = 0; k < 4; ++k) s += proj[k * 4 + r] * view[c * 4 + k];
      vp[c * 4 + r] = s;
    }
  device_.SetMatrix(vp);

  vertices_.clear();
  indices_.clear();
  std::vector<Item> items;
  std::vector<const SpriteMask*> masks;
  for (SpriteMask* m : Object::FindObjectsOfType<SpriteMask>())
    if (m->isActiveAndEnabled() && m->sprite() && m->sprite()->texture()) masks.push_back(m);

  Vector3 camPos = cam.transform()->position();
  Vector3 camFwd = cam.transform()->forward();
  // Cull by the view rectangle in world x and y (orthographic, the game's camera).
  Vector3 lo = cam.ViewportToWorldPoint({0, 0, 0}), hi = cam.ViewportToWorldPoint({1, 1, 0});
  // Bounds that just touch the view count as visible. The minimum and maximum of the two corners
  // are taken because a turned camera can put viewport (1, 1) at the smaller coordinate.
  // Perspective cameras skip the test.
  auto visible = [&](const Bounds& b) {
    if (!cam.orthographic) return true;
    Vector3 mn = b.min(), mx = b.max();
    return mx.x >= std::min(lo.x, hi.x) && mn.x <= std::max(lo.x, hi.x) && mx.y >= std::min(lo.y, hi.y) &&
           mn.y <= std::max(lo.y, hi.y);
  };
  // Layer 5 tests bit 5 of the mask; the `& 31` keeps the shift within the width of the integer.
  auto cullMask = [&](const GameObject* go) { return (cam.cullingMask >> (go->layer() & 31)) & 1; };
  // Completes an item with its sort key and state. Distance is measured along the camera's forward
  // axis from the object's own position, so a mesh or a particle system sorts as one piece;
  // anything behind the camera clamps to distance 0.
  auto finish = [&](Item it, const Renderer& r, SpriteMaskInteraction mi, std::uint32_t program, TextureHandle tex) {
    float dist = Vector3::Dot(r.transform()->position() - camPos, camFwd);
    it.key = Key(r.sortingLayerID(), r.sortingOrder(), dist, cam.farClipPlane, program, tex);
    it.seq = static_cast<std::uint32_t>(items.size());
    it.state.texture = tex;
    it.state.program = program;
    // 1 draws inside the masks, 2 outside them and 0 ignores them. Submit passes the value on as
    // the stencil state.
    it.mask = mi == SpriteMaskInteraction::VisibleInsideMask    ? 1
              : mi == SpriteMaskInteraction::VisibleOutsideMask ? 2
                                                                : 0;
    items.push_back(it);
  };
  // Without a material both outputs keep the caller's defaults, white and an empty name, which
  // mean no tint and the default program.
  auto materialOf = [](const Renderer& r, Color& color, std::string& shader) {
    if (const auto& m = r.sharedMaterial()) {
      color = m->color;
      shader = m->shader;
    }
  };

  for (SpriteRenderer* r : Object::FindObjectsOfType<SpriteRenderer>()) {
    const auto& sprite = r->sprite();
    if (!r->isActiveAndEnabled() || !sprite || !cullMask(r->gameObject()) || !visible(r->bounds())) continue;
    Color mc = Color::white();
    std::string shader;
    materialOf(*r, mc, shader);
    bool skip = false;
    ProgramHandle prog = ProgramFor(shader, &skip);
    if (skip) continue;
    TextureHandle tex = Sync(sprite->texture());
    if (!tex) continue;
    SpriteQuad q = QuadOf(*sprite, *r->transform());
    auto v0 = static_cast<std::uint32_t>(vertices_.size()), i0 = static_cast<std::uint32_t>(indices_.size());
    // Renderer and material colours multiply, alpha included: two halves give a quarter.
    PushQuad(q.corner[0], q.corner[1], q.corner[2], q.corner[3], q.uv, Mul(r->color(), mc));
    finish(MakeItem(v0, i0), *r, r->maskInteraction, prog, tex);
  }

  for (MeshRenderer* r : Object::FindObjectsOfType<MeshRenderer>()) {
    auto* filter = r->GetComponent<MeshFilter>();
    if (!r->isActiveAndEnabled() || !filter || !filter->sharedMesh() || !cullMask(r->gameObject())) continue;
    const Mesh& mesh = *filter->sharedMesh();
    if (mesh.triangles().empty() || !visible(r->bounds())) continue;
    Color mc = Color::white();
    std::string shader;
    materialOf(*r, mc, shader);
    bool skip = false;
    ProgramHandle prog = ProgramFor(shader, &skip);
    if (skip) continue;
    const Transform* t = r->transform();
    auto v0 = static_cast<std::uint32_t>(vertices_.size()), i0 = static_cast<std::uint32_t>(indices_.size());
    const auto& vs = mesh.vertices();
    const auto& uvs = mesh.uv();
    // Texture coordinates are used only when there is exactly one per vertex; otherwise all are
    // zero, which avoids reading past a shorter list.
    bool hasUv = uvs.size() == vs.size();
    for (std::size_t i = 0; i < vs.size(); ++i)
      vertices_.push_back(V(t->TransformPoint(vs[i]), hasUv ? uvs[i].x : 0, hasUv ? uvs[i].y : 0, mc));
    // Mesh indices count from the mesh's own first vertex, so they are shifted to absolute ones:
    // index 2 with v0 at 100 becomes 102.
    for (int idx : mesh.triangles()) indices_.push_back(v0 + static_cast<std::uint32_t>(idx));
    finish(MakeItem(v0, i0), *r, r->maskInteraction, prog, device_.whiteTexture());
  }

  for (ParticleSystemRenderer* r : Object::FindObjectsOfType<ParticleSystemRenderer>()) {
    auto* ps = r->GetComponent<ParticleSystem>();
    if (!r->isActiveAndEnabled() || !ps || ps->particles().empty() || !cullMask(r->gameObject())) continue;
    Color mc = Color::white();
    std::string shader;
    materialOf(*r, mc, shader);
    bool skip = false;
    ProgramHandle prog = ProgramFor(shader, &skip);
    if (skip) continue;
    // Made at the first visible use and then shared by all particle systems.
    if (!particleTexture_) particleTexture_ = MakeParticleTexture();
    TextureHandle tex = Sync(particleTexture_);
    if (!tex) continue;
    auto v0 = static_cast<std::uint32_t>(vertices_.size()), i0 = static_cast<std::uint32_t>(indices_.size());
    for (const auto& p : ps->particles()) {
      float h = p.size * 0.5f;
      Vector3 c = p.position;
      // The quad lies in the world's x-y plane and ignores any rotation: a particle of size 2 at
      // (5, 5) covers 4 to 6 on both axes.
      PushQuad({c.x - h, c.y - h, c.z}, {c.x - h, c.y + h, c.z}, {c.x + h, c.y + h, c.z}, {c.x + h, c.y - h, c.z},
               {0, 0, 1, 1}, Mul(p.color, mc));
    }
    finish(MakeItem(v0, i0), *r, r->maskInteraction, prog, tex);
  }

  // Masks that apply to each masked item, deduplicated into sets.
  std::vector<std::vector<const SpriteMask*>> maskSets;
  // Masks are tested in the same order for each item, so equal sets give equal vectors and share
  // one id. An item in no mask's range gets the empty set, which has an id as well.
  std::map<std::vector<const SpriteMask*>, int> setIds;
  for (Item& it : items) {
    if (!it.mask) continue;
    auto layer = static_cast<int>(it.key >> 56);
    // Takes off the bias that Key added: 32771 in the key is order 3.
    int order = static_cast<int>((it.key >> 40) & 0xFFFF) - 32768;
    std::vector<const SpriteMask*> set;
    for (const SpriteMask* m : masks)
      if (InRange(*m, layer, order)) set.push_back(m);
    auto [pos, added] = setIds.emplace(set, static_cast<int>(maskSets.size()));
    if (added) maskSets.push_back(set);
    it.maskSet = pos->second;
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  stats_.worldItems += static_cast<int>(items.size());
  Submit(items, maskSets);
}

// Draws sorted items in order and rebuilds the stencil only when a masked item needs another set
// than the one it holds. Sets 0, 0, 1, 0 therefore cost three mask passes.
void SceneRenderer::Submit(const std::vector<Item>& items,
                           const std::vector<std::vector<const SpriteMask*>>& maskSets) {
  // Set ids start at 0, so -1 makes the first masked item build its stencil.
  int stencilSet = -1;
  for (const Item& it : items) {
    DrawState st = it.state;
    if (it.mask) {
      if (it.maskSet != stencilSet) {
        device_.ClearStencil();
        ++stats_.maskPasses;
        for (const SpriteMask* m : maskSets[static_cast<std::size_t>(it.maskSet)]) {
          const auto& sprite = m->sprite();
          TextureHandle tex = Sync(sprite->texture());
          if (!tex) continue;
          SpriteQuad sq = QuadOf(*sprite, *m->transform());
          Color w = Color::white();
          Vertex q[4] = {V(sq.corner[0], sq.uv.xMin(), sq.uv.yMin(), w), V(sq.corner[1], sq.uv.xMin(), sq.uv.yMax(), w),
                         V(sq.corner[2], sq.uv.xMax(), sq.uv.yMax(), w),
                         V(sq.corner[3], sq.uv.xMax(), sq.uv.yMin(), w)};
          const std::uint32_t qi[6] = {0, 1, 2, 0, 2, 3};
          // The mask sprites have to go in before the item that tests against them, and after the
          // clear, or shapes of the previous set would remain.
          device_.Draw({tex, 0, 3}, q, 4, qi, 6);
        }
        // Unmasked items leave this unchanged, so they can sit between two items of one set
        // without forcing a new pass.
        stencilSet = it.maskSet;
      }
      st.stencil = it.mask;
    }
    // Indices are absolute in the frame arrays; the device rebases them per batch.
    std::vector<std::uint32_t> local(indices_.begin() + it.i0, indices_.begin() + it.i0 + it.in);
    for (auto& i : local) i -= it.v0;
    device_.Draw(st, vertices_.data() + it.v0, it.vn, local.data(), local.size());
  }
}

void SceneRenderer::DrawCanvases(int width, int height) {
  struct Group {
    Canvas* canvas;
    std::vector<Graphic*> graphics;
  };
  std::vector<Group> groups;
  for (Canvas* c : Object::FindObjectsOfType<Canvas>()) {
    // Only root canvases and those with their own sorting head a group; the graphics of other
    // nested canvases belong to the one above.
    if (!c->isActiveAndEnabled() || !(c->isRootCanvas() || c->overrideSorting)) continue;
    Group g{c, {}};
    for (Graphic* gr : c->gameObject()->GetComponentsInChildren<Graphic>(false)) {
      // A nested canvas that sorts on its own draws its subtree itself.
      Canvas* owner = nullptr;
      // The nearest enabled canvas that sorts on its own wins, so a graphic lands in one group and
      // is not drawn twice. A disabled nested canvas is passed over on the way up.
      for (Transform* t = gr->transform(); t; t = t->parent()) {
        auto* cc = t->GetComponent<Canvas>();
        if (cc && cc->isActiveAndEnabled() && (cc->isRootCanvas() || cc->overrideSorting)) {
          owner = cc;
          break;
        }
      }
      if (owner == c) g.graphics.push_back(gr);
    }
    groups.push_back(std::move(g));
  }
  // Stable, so canvases with equal sorting order keep the order in which they were found.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return a.canvas->effectiveSortingOrder() < b.canvas->effectiveSortingOrder();
  });
  if (groups.empty()) return;
  // The last camera may have left a smaller viewport, while canvases cover the whole target.
  device_.Viewport(0, 0, width, height);
  // Maps target pixels, origin at the bottom left, to clip space. At width 800, x = 0 goes to -1,
  // 400 to 0 and 800 to 1.
  float m[16] = {
      2.f / static_cast<float>(width), 0, 0, 0, 0, 2.f / static_cast<float>(height), 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  device_.SetMatrix(m);
  std::vector<std::size_t> order;
  for (Group& g : groups) {
    // Has to precede DrawGraphic, which reads the rectangles that depend on the canvas size.
    g.canvas->FitToScreen();
    vertices_.clear();
    indices_.clear();
    uiItems_.clear();
    for (Graphic* gr : g.graphics) DrawGraphic(*gr);
    UiDrawOrder(order);
    for (std::size_t k : order) {
      const Item& it = uiItems_[k];
      std::vector<std::uint32_t> local(indices_.begin() + it.i0, indices_.begin() + it.i0 + it.in);
      for (auto& i : local) i -= it.v0;
      device_.Draw(it.state, vertices_.data() + it.v0, it.vn, local.data(), local.size());
    }
    stats_.uiItems += static_cast<int>(uiItems_.size());
  }
}

// Fills `order` with each index into uiItems_ once, in the sequence to draw. Take A and C with one
// texture and B with another: if C does not touch B, the result is A, C, B, two batches where
// there were three.
void SceneRenderer::UiDrawOrder(std::vector<std::size_t>& order) {
  order.clear();
  if (!uiBatching_) {
    for (std::size_t i = 0; i < uiItems_.size(); ++i) order.push_back(i);
    return;
  }
  // Pairs that share a pixel keep their order, so blending gives the same picture; pairs that share none may
  // swap. An item goes to the end of the latest run of its state when nothing in the runs after that run
  // overlaps it. The overlap tests per item are bounded, so a long list stays linear.
  constexpr int kMaxOverlapTests = 512;
  // Strict comparisons, so boxes that only share an edge do not overlap and may swap.
  auto overlaps = [](const Item& a, const Item& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
  std::vector<std::vector<std::size_t>> runs;
  std::size_t fixedRuns = 0;  // runs nothing may pass: up to the last one that uses the stencil
  for (std::size_t i = 0; i < uiItems_.size(); ++i) {
    const Item& it = uiItems_[i];
    // The value runs.size() stands for "open a new run" and stays unless an earlier run proves
    // reachable.
    std::size_t target = runs.size();
    if (it.state.stencil == 0) {
      int budget = kMaxOverlapTests;
      for (std::size_t r = runs.size(); r-- > fixedRuns;) {
        // Tested before the overlap check because joining a run puts the item after its members
        // anyway; only the runs passed over have to be free of overlap.
        if (uiItems_[runs[r].front()].state == it.state) {
          target = r;
          break;
        }
        bool blocked = false;
        for (std::size_t m : runs[r])
          if (--budget < 0 || overlaps(uiItems_[m], it)) {
            blocked = true;
            break;
          }
        if (blocked) break;
      }
    }
    if (target == runs.size()) {
      runs.emplace_back();
      // Later items can neither join this run nor move ahead of it, so what the stencil holds when
      // it is drawn stays as submitted.
      if (it.state.stencil != 0) fixedRuns = runs.size();
    } else if (target + 1 < runs.size()) {
      // Joining the last run passes nothing and is not counted as a move.
      ++stats_.uiMoved;
    }
    runs[target].push_back(i);
  }
  for (const auto& run : runs) order.insert(order.end(), run.begin(), run.end());
}

namespace {
// A local point of a rect (0..w, 0..h from its bottom-left) on its world corners.
struct RectMap {
  Vector3 origin, ex, ey;
  float w, h;
  // Scales the two edge vectors by the point's share of the size, so rotation and scale carry
  // over: x = 50 of width 200 moves a quarter along ex. A zero width or height gives share 0 and
  // avoids the division.
  Vector3 At(float x, float y) const { return origin + ex * (w != 0 ? x / w : 0) + ey * (h != 0 ? y / h : 0); }
};

// Quads of a tiled image beyond this are not made: the tiles grow instead (a tiny sprite over a big rect).
constexpr float kMaxTiles = 4096;

/// The nine parts of a sliced image (corners at size, edges and centre stretched), or with `tiled` the
/// sprite repeated at its size inside its border, the edges repeated along and the last tiles cut. Quads
/// go to `quad(box, uv)` in the rect's local units from its bottom-left.
template <class Quad>
void SlicedOrTiled(const Image& img, Rect box, bool tiled, Quad&& quad) {
  const Sprite& sp = *img.sprite;
  const Rect sr = sp.rect();
  const Vector4 b = sp.border();
  const auto tw = static_cast<float>(sp.texture()->width()), th = static_cast<float>(sp.texture()->height());
  // Relative to 100 pixels per unit: a sprite at 200 gives 2, so its 20 pixel border is drawn 10
  // units wide.
  float ppu = sp.pixelsPerUnit() / 100.f * (img.pixelsPerUnitMultiplier > 0 ? img.pixelsPerUnitMultiplier : 1.f);
  // Written as a negation so that NaN is replaced as well.
  if (!(ppu > 0)) ppu = 1;
  // Border sizes on screen; a rect smaller than both borders shares it between them.
  float l = b.x / ppu, r = b.z / ppu, bo = b.y / ppu, t = b.w / ppu;
  // Both borders shrink by one factor and keep their proportion: 30 and 10 in a width of 20 become
  // 15 and 5. The middle column is then empty and skipped below.
  if (l + r > box.width && l + r > 0) {
    float k = box.width / (l + r);
    l *= k;
    r *= k;
  }
  if (bo + t > box.height && bo + t > 0) {
    float k = box.height / (bo + t);
    bo *= k;
    t *= k;
  }
  // Column and row edges in local units and in texture coordinates.
  const float xs[4] = {box.x, box.x + l, box.xMax() - r, box.xMax()};
  const float ys[4] = {box.y, box.y + bo, box.yMax() - t, box.yMax()};
  // Taken from the unshrunk borders, so a squeezed corner still shows its whole piece of the
  // sprite.
  const float us[4] = {sr.x / tw, (sr.x + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
  const float vs[4] = {sr.y / th, (sr.y + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
  // One tile of the middle: the sprite between its borders, at its size.
  float tileW = (sr.width - b.x - b.z) / ppu, tileH = (sr.height - b.y - b.w) / ppu;
  if (tiled && tileW > 0 && tileH > 0) {
    float cols = (xs[2] - xs[1]) / tileW, rows = (ys[2] - ys[1]) / tileH;
    if (cols * rows > kMaxTiles) {
      // The square root spreads the growth over both axes: 16384 tiles are 4 times too many, so
      // each side doubles and 4096 remain.
      float grow = std::sqrt(cols * rows / kMaxTiles);
      tileW *= grow;
      tileH *= grow;
    }
  }
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !img.fillCenter) continue;
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Also drops the edge and corner parts of a sprite that has no border on that side.
      if (part.width <= 0 || part.height <= 0) continue;
      const Rect uv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
      // Tiled: the middle column repeats across, the middle row repeats up; corners stay single.
      const bool repeatX = tiled && col == 1 && tileW > 0, repeatY = tiled && row == 1 && tileH > 0;
      // A part that does not repeat has a step as long as itself, so the loops below run once and
      // stretch it.
      const float stepX = repeatX ? tileW : part.width, stepY = repeatY ? tileH : part.height;
      // The small tolerance keeps rounding errors from adding a sliver of a tile at the far edge.
      for (float y = part.y; y < part.yMax() - 1e-4f; y += stepY) {
        const float h = std::min(stepY, part.yMax() - y);
        for (float x = part.x; x < part.xMax() - 1e-4f; x += stepX) {
          const float w = std::min(stepX, part.xMax() - x);
          // A cut tile takes the same share of the texture: with 8 units left of a 32 unit tile,
          // the first quarter of its width is shown at full scale.
          quad(Rect{x, y, w, h}, Rect{uv.x, uv.y, uv.width * (w / stepX), uv.height * (h / stepY)});
        }
      }
    }
}
}  // namespace

// Appends the geometry of one graphic and at most one item to uiItems_. The device draw comes
// later, once UiDrawOrder has seen the whole group.
void SceneRenderer::DrawGraphic(Graphic& g) {
  if (!g.isActiveAndEnabled()) return;
  float alpha = g.visibleAlpha();
  if (alpha <= 0) return;
  RectTransform* rt = g.rectTransform();
  if (!rt) return;
  DrawState state;
  if (auto clip = RectMask2D::ClipRectFor(g.gameObject())) {
    // Pixels whose centres lie inside the clip; a graphic clipped away entirely is not drawn.
    const int tw = device_.targetWidth(), th = device_.targetHeight();
    // Rounding picks pixels by their centres. A clip starting at 10.4 includes pixel 10, whose
    // centre is 10.5; one starting at 10.6 begins with pixel 11.
    int x0 = std::clamp(static_cast<int>(std::lround(clip->xMin())), 0, tw);
    int x1 = std::clamp(static_cast<int>(std::lround(clip->xMax())), 0, tw);
    int y0 = std::clamp(static_cast<int>(std::lround(clip->yMin())), 0, th);
    int y1 = std::clamp(static_cast<int>(std::lround(clip->yMax())), 0, th);
    if (x1 <= x0 || y1 <= y0) return;
    // Only images are rejected by their rectangle, because the glyphs of a text can reach outside
    // it.
    if (dynamic_cast<Image*>(&g) && !rt->worldRect().Overlaps(*clip)) return;
    state.clip = true;
    state.clipX = x0;
    state.clipY = y0;
    state.clipW = x1 - x0;
    state.clipH = y1 - y0;
  }
  auto corners = rt->GetWorldCorners();
  Rect local = rt->rect();
  // Corners run bottom-left, top-left, top-right, bottom-right, so 3 minus 0 is the bottom edge
  // and 1 minus 0 the left one.
  RectMap map{corners[0], corners[3] - corners[0], corners[1] - corners[0], local.width, local.height};
  Color color = g.color;
  // Replaces the colour's own alpha with the visible one tested above.
  color.a = alpha;
  auto v0 = static_cast<std::uint32_t>(vertices_.size()), i0 = static_cast<std::uint32_t>(indices_.size());
  TextureHandle tex = device_.whiteTexture();

  if (auto* img = dynamic_cast<Image*>(&g)) {
    Rect uv{0, 0, 1, 1};
    Rect box{0, 0, local.width, local.height};
    if (img->sprite && img->sprite->texture()) {
      tex = Sync(img->sprite->texture());
      if (!tex) return;
      Rect sr = img->sprite->rect();
      auto tw = static_cast<float>(img->sprite->texture()->width());
      auto th = static_cast<float>(img->sprite->texture()->height());
      uv = {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th};
      if (img->preserveAspect && sr.width > 0 && sr.height > 0 && box.width > 0 && box.height > 0) {
        // The smaller ratio makes the sprite fit both ways. A 100 x 50 sprite in a 200 x 200
        // rectangle scales by 2 to 200 x 100 and is centred with 50 units free above and below.
        float s = std::min(box.width / sr.width, box.height / sr.height);
        float w = sr.width * s, h = sr.height * s;
        box = {(box.width - w) * 0.5f, (box.height - h) * 0.5f, w, h};
      }
    }
    float fill = img->type == Image::Type::Filled ? img->fillAmount() : 1.f;
    if (fill <= 0) return;
    auto quad = [&](Rect b, Rect u) {
      PushQuad(map.At(b.xMin(), b.yMin()), map.At(b.xMin(), b.yMax()), map.At(b.xMax(), b.yMax()),
               map.At(b.xMax(), b.yMin()), u, color);
    };
    const bool sliced =
        img->type == Image::Type::Sliced && img->sprite && img->sprite->texture() && img->sprite->hasBorder();
    const bool tiled = img->type == Image::Type::Tiled && img->sprite && img->sprite->texture();
    if (sliced || tiled) {
      // Gets the full rectangle and not `box`, so preserving the aspect has no effect on sliced
      // and tiled images.
      SlicedOrTiled(*img, {0, 0, local.width, local.height}, tiled, quad);
    } else if (fill >= 1 || img->type != Image::Type::Filled) {
      quad(box, uv);
    } else if (img->fillMethod == Image::FillMethod::Horizontal) {
      // Position and texture are cut by the same share, so a fill of 0.25 reveals the left quarter
      // of the picture and does not squeeze it.
      quad({box.x, box.y, box.width * fill, box.height}, {uv.x, uv.y, uv.width * fill, uv.height});
    } else if (img->fillMethod == Image::FillMethod::Vertical) {
      quad({box.x, box.y, box.width, box.height * fill}, {uv.x, uv.y, uv.width, uv.height * fill});
    } else {
      // Radial fills: a fan from the centre (360), the bottom edge centre (180) or the bottom-left corner (90),
      // sweeping clockwise from the bottom.
      float span = img->fillMethod == Image::FillMethod::Radial90    ? 90.f
                   : img->fillMethod == Image::FillMethod::Radial180 ? 180.f
                                                                     : 360.f;
      Vector2 c = img->fillMethod == Image::FillMethod::Radial90    ? Vector2{0, 0}
                  : img->fillMethod == Image::FillMethod::Radial180 ? Vector2{0.5f, 0}
                                                                    : Vector2{0.5f, 0.5f};
      // Angles run counter-clockwise from the right: 90 points up, 180 left and 270 down.
      // Subtracting the sweep from the start makes the fill turn clockwise.
      float start = img->fillMethod == Image::FillMethod::Radial90    ? 90.f
                    : img->fillMethod == Image::FillMethod::Radial180 ? 180.f
                                                                      : 270.f;
      // One triangle for each 6 degrees or part of them, and at least two; half of a full circle
      // takes 30.
      int steps = std::max(2, static_cast<int>(std::ceil(span * fill / 6.f)));
      auto point = [&](float deg) {
        float a = deg * kDeg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        // Walk to the unit box edge from the centre.
        float tx = d.x > 1e-6f ? (1 - c.x) / d.x : d.x < -1e-6f ? -c.x / d.x : 1e9f;
        // A direction almost parallel to an edge never meets it, so the huge value leaves the
        // choice to the other axis. From the centre at 0 degrees, x gives 0.5 and the point is (1,
        // 0.5).
        float ty = d.y > 1e-6f ? (1 - c.y) / d.y : d.y < -1e-6f ? -c.y / d.y : 1e9f;
        float t = std::min(tx, ty);
        return Vector2{c.x + d.x * t, c.y + d.y * t};
      };
      auto vert = [&](Vector2 n) {
        return V(map.At(box.x + n.x * box.width, box.y + n.y * box.height), uv.x + n.x * uv.width,
                 uv.y + n.y * uv.height, color);
      };
      auto base = static_cast<std::uint32_t>(vertices_.size());
      // The fan's centre comes first, followed by steps + 1 rim points, which is why the triangles
      // below count from base + 1.
      vertices_.push_back(vert(c));
      for (int i = 0; i <= steps; ++i)
        vertices_.push_back(vert(point(start - span * fill * static_cast<float>(i) / static_cast<float>(steps))));
      for (int i = 0; i < steps; ++i) {
        auto k = static_cast<std::uint32_t>(i);
        indices_.insert(indices_.end(), {base, base + 1 + k, base + 2 + k});
      }
    }
  } else if (auto* text = dynamic_cast<Text*>(&g)) {
    Font* f = font();
    if (!f || text->text.empty()) return;
    static const float ax[] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float ay[] = {1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0};
    // Indexes the two tables above, which run row by row from top-left to bottom-right; index 4 is
    // the middle on both axes.
    auto a = static_cast<std::size_t>(text->alignment);
    // Target pixels per text unit (the canvas scaler's and every parent's scale): glyphs are rasterised at
    // the size they are drawn, so a scaled canvas does not resample them.
    const Vector3 ux = rt->transform()->TransformVector({1, 0, 0}), uy = rt->transform()->TransformVector({0, 1, 0});
    // The larger axis decides, so under uneven scaling glyphs are not rasterised too small for
    // either direction.
    const float scale = std::max(Vector2{ux.x, ux.y}.magnitude(), Vector2{uy.x, uy.y}.magnitude());
    if (!(scale > 0)) return;
    // Unrotated, unskewed and with its bitmaps at their own size (not mid-way through a scale animation, where
    // snapping would only make the glyphs jitter), each glyph's corner goes to a whole target pixel, so its
    // texels meet pixels.
    const bool snap = std::abs(ux.y) < 1e-4f * scale && std::abs(uy.x) < 1e-4f * scale && ux.x > 0 && uy.y > 0 &&
                      std::abs(ux.x - uy.y) < 0.02f * scale &&
                      std::abs(Font::TexelScale(text->fontSize, scale) - 1) < 0.02f;
    std::vector<GlyphQuad> quads;
    const std::string visible = text->VisibleText();
    TextLayoutRequest request{visible, text->fontSize, local.width, local.height, ax[a], ay[a], true};
    request.rasterScale = scale;
    f->Layout(request, quads);
    // Synced after Layout, so whatever Layout changed in the atlas is uploaded before these quads
    // are drawn.
    tex = Sync(f->atlas());
    if (!tex) return;
    // Through the transform's axes rather than the rect's corners: a text in a rect of no width or height
    // still has its glyphs side by side.
    auto at = [&](float x, float y) { return corners[0] + ux * x + uy * y; };
    for (const GlyphQuad& q : quads) {
      Vector3 p0 = at(q.position.xMin(), q.position.yMin()), p1 = at(q.position.xMin(), q.position.yMax());
      Vector3 p2 = at(q.position.xMax(), q.position.yMax()), p3 = at(q.position.xMax(), q.position.yMin());
      if (snap) {
        // The shift comes from the bottom-left corner and moves all four corners alike, so the
        // glyph keeps its size. A corner at 10.3 moves by -0.3, one at 10.6 by +0.4.
        const Vector3 d{std::floor(p0.x + 0.5f) - p0.x, std::floor(p0.y + 0.5f) - p0.y, 0};
        p0 = p0 + d;
        p1 = p1 + d;
        p2 = p2 + d;
        p3 = p3 + d;
      }
      PushQuad(p0, p1, p2, p3, q.uv, color);
    }
  } else {
    return;
  }
  Item it = MakeItem(v0, i0);
  it.state = state;
  it.state.texture = tex;
  // A text whose layout gave no quads ends here and adds no empty item.
  if (!it.in) return;
  // Starts inverted so that the first vertex sets all four sides. UiDrawOrder relies on this box
  // holding all of the item's vertices.
  it.x0 = it.y0 = std::numeric_limits<float>::max();
  it.x1 = it.y1 = std::numeric_limits<float>::lowest();
  for (std::uint32_t k = it.v0; k < it.v0 + it.vn; ++k) {
    it.x0 = std::min(it.x0, vertices_[k].x);
    it.y0 = std::min(it.y0, vertices_[k].y);
    it.x1 = std::max(it.x1, vertices_[k].x);
    it.y1 = std::max(it.y1, vertices_[k].y);
  }
  // Nothing is drawn outside the clip, so the box may shrink to it. Smaller boxes overlap less and
  // let more items share a batch.
  if (state.clip) {
    it.x0 = std::max(it.x0, static_cast<float>(state.clipX));
    it.y0 = std::max(it.y0, static_cast<float>(state.clipY));
    it.x1 = std::min(it.x1, static_cast<float>(state.clipX + state.clipW));
    it.y1 = std::min(it.y1, static_cast<float>(state.clipY + state.clipH));
  }
  uiItems_.push_back(it);
}

}  // namespace platform::render
