// Draws the display tree: pictures, sprites and texts through SDL_RenderCopyEx when their transform is a
// rotation with scale and flips, through SDL_RenderGeometry only when nested groups skew them; shapes as
// batched untextured triangles. Picture textures are cached by PixelData id and let go at the end of the
// first draw that finds their pixels gone; texts are cached by their content. In the window a texture is its
// picture's only copy.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render_internal.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Textures and texts not drawn for this many frames are let go (they are made again when needed). Idleness
// is checked every kSweepEvery frames; a texture whose pixels are gone goes at once (see endFrame).
constexpr uint64_t kPictureIdleFrames = 600;
constexpr uint64_t kTextIdleFrames = 180;
constexpr uint64_t kSweepEvery = 60;
// An object (or subtree) whose alpha down the tree is below this is not drawn: at most 5 of 255 levels of a
// colour, which nobody sees. Such objects are still hit-tested (the faint tap catchers and blockers).
constexpr double kBelowVisibleAlpha = 0.02;
// A window frame uploads new pictures up to this many bytes (and always one), so that a page whose pictures
// all arrive at once shows them over a few frames instead of stalling one.
constexpr size_t kUploadBytesPerFrame = size_t{8} << 20;
// Text textures get identities of their own, apart from picture ids.
constexpr uint64_t kTextIdBase = uint64_t{1} << 63;

uint8_t u8(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

SDL_Color colorOf(Color c, double alpha) { return SDL_Color{u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)}; }

// Text is rasterised at one of a few scales so that zooms and pop-in tweens do not re-render it every frame.
double textScaleFor(double s) {
  static const double ladder[] = {1.0, 1.5, 2.0, 3.0, 4.0};
  for (double l : ladder)
    if (s <= l * 1.05) return l;
  return 4.0;
}

}  // namespace

double transformScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

void roundedRectPath(std::vector<Point>& out, double x0, double y0, double w, double h, double r, int segs) {
  out.clear();
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  const double cx[4] = {x0 + w - r, x0 + w - r, x0 + r, x0 + r};
  const double cy[4] = {y0 + r, y0 + h - r, y0 + h - r, y0 + r};
  const double startAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i <= segs; ++i) {
      double t = startAngle[k] + (kPi / 2) * i / std::max(segs, 1);
      out.push_back({cx[k] + r * std::cos(t), cy[k] + r * std::sin(t)});
    }
  }
}

void ellipsePath(std::vector<Point>& out, double cx, double cy, double rx, double ry, int n) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    double t = 2 * kPi * i / n;
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

// ---- Renderer -------------------------------------------------------------------------------------------

Renderer::Renderer(Display& display, SDL_Renderer* r)
    : impl_(std::make_unique<Impl>(display, r)), display_(display), r_(r) {
  int w = 0, h = 0;
  if (r && SDL_GetRendererOutputSize(r, &w, &h) == 0 && w > 0 && h > 0) {
    impl_->outW = w;
    impl_->outH = h;
  } else {
    impl_->outW = display.contentWidth();
    impl_->outH = display.contentHeight();
  }
  // TTF_Init counts its callers: this renderer holds one reference for as long as it lives.
  impl_->ttfReady = TTF_Init() == 0;
  if (!impl_->ttfReady) print(std::string("Cannot start the font library: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (r) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    impl_->softwareQuirks = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
}

Renderer::~Renderer() {
  impl_->clearAll();
  if (impl_->screenTarget) SDL_DestroyTexture(impl_->screenTarget);
  if (impl_->ttfReady) TTF_Quit();
}

void Renderer::setOutputSize(int w, int h) {
  if (w > 0 && h > 0) {
    impl_->outW = w;
    impl_->outH = h;
  }
}
int Renderer::outputWidth() const { return impl_->outW; }
int Renderer::outputHeight() const { return impl_->outH; }

void Renderer::record() {
  Impl& m = *impl_;
  m.beginFrame(m.outW, m.outH);
  m.list.clear = SDL_Color{u8(background.r), u8(background.g), u8(background.b), 255};
  const double sx = double(m.outW) / display_.contentWidth();
  const double sy = double(m.outH) / display_.contentHeight();
  const Affine out{sx, 0, 0, sy, 0, 0};
  m.drawObject(display_.stage(), out, 1.0);
  m.drawObject(display_.overlay(), out, 1.0);
  m.endFrame();
}

void Renderer::sendRecorded() {
  Impl& m = *impl_;
  SDL_SetRenderDrawColor(r_, m.list.clear.r, m.list.clear.g, m.list.clear.b, 255);
  SDL_RenderClear(r_);
  m.submit();
}

void Renderer::draw() {
  if (!r_) return;
  record();
  sendRecorded();
  std::swap(impl_->shown, impl_->list);
  impl_->shownValid = false;  // drawn, but perhaps never presented
}

bool Renderer::drawIfChanged() {
  if (!r_) return false;
  Impl& m = *impl_;
  m.spreadUploads = true;
  record();
  m.spreadUploads = false;
  if (m.shownValid && m.list.sameAs(m.shown)) return false;
  sendRecorded();
  std::swap(m.shown, m.list);
  m.shownValid = true;
  return true;
}

void Renderer::invalidate() { impl_->shownValid = false; }
const DrawList& Renderer::lastList() const { return impl_->shown; }

void Renderer::drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha) {
  if (!r_) return;
  Impl& m = *impl_;
  const size_t from = m.list.ops.size();
  m.drawObject(obj, parent, parentAlpha);
  m.flush();
  m.submit(from);
  m.list.ops.resize(from);
  m.shownValid = false;
}

void Renderer::present() {
  if (r_) SDL_RenderPresent(r_);
}

void Renderer::setTexturesOnlyCopy(bool on) { impl_->texturesOnlyCopy = on; }
void Renderer::clearCaches() { impl_->clearAll(); }
size_t Renderer::textureCount() const { return impl_->pictures.size(); }
size_t Renderer::textTextureCount() const { return impl_->texts.size(); }
const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::setRecorder(std::vector<CopyOp>* ops) { impl_->recorder = ops; }

// ---- frame bookkeeping -------------------------------------------------------------------------------------

void Renderer::Impl::beginFrame(int w, int h) {
  ++frame;
  stats = RenderStats{};
  list.reset();
  list.w = w;
  list.h = h;
  uploadsLeft = spreadUploads ? kUploadBytesPerFrame : SIZE_MAX;
  uploadedAny = false;
  targetW = w;
  targetH = h;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  if (frame % kSweepEvery == 0) sweep();
}

void Renderer::Impl::endFrame() {
  flush();
  // A playing video makes a new PixelData every frame: holding each dead frame's texture until a sweep
  // would keep dozens of full-screen textures. Pictures drawn this frame are alive, so only the others
  // are asked.
  // Pixels that only the display's keep list still holds (no picture shows them) go the same way: they are
  // uploaded again if a picture comes back to them.
  for (auto it = pictures.begin(); it != pictures.end();) {
    bool unused = false;
    if (it->second.lastFrame != frame) {
      const long users = it->second.pixels.use_count();
      unused = users == 0 ||
               (users == 1 && !it->second.onlyCopy && display.onlyKept(it->second.pixels.lock().get()));
    }
    it = unused ? dropPicture(it) : std::next(it);
  }
}

namespace {
uint64_t nextEpoch() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

void Renderer::Impl::renewEpoch() { epoch = nextEpoch(); }
void Renderer::Impl::renewTextEpoch() { textEpoch = nextEpoch(); }

Renderer::Impl::PictureMap::iterator Renderer::Impl::dropPicture(PictureMap::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  renewEpoch();
  return pictures.erase(it);
}

void Renderer::Impl::sweep() {
  for (auto it = pictures.begin(); it != pictures.end();) {
    if (!it->second.onlyCopy && frame - it->second.lastFrame > kPictureIdleFrames)
      it = dropPicture(it);
    else
      ++it;
  }
  for (auto it = textSlots.begin(); it != textSlots.end();) {
    it->second.noteUse();
    if (it->second.owner.expired() || frame - it->second.lastFrame > kTextIdleFrames) {
      it = textSlots.erase(it);
      renewTextEpoch();
    } else
      ++it;
  }
  for (auto it = texts.begin(); it != texts.end();) {
    if (frame - it->second->lastFrame > kTextIdleFrames)
      it = texts.erase(it);
    else
      ++it;
  }
}

void Renderer::Impl::clearAll() {
  for (auto it = pictures.begin(); it != pictures.end();)
    it = it->second.onlyCopy && !it->second.pixels.expired() ? std::next(it) : dropPicture(it);
  textSlots.clear();
  renewTextEpoch();
  texts.clear();
}

void Renderer::Impl::reportOnce(const std::string& key, const std::string& line) {
  if (reported.insert(key).second) print(line);
}

void Renderer::Impl::flush() {
  if (verts.empty()) return;
  DrawOp op;
  op.type = DrawOp::Type::Geometry;
  op.first = int(list.verts.size());
  op.count = int(verts.size());
  list.verts.insert(list.verts.end(), verts.begin(), verts.end());
  list.ops.push_back(op);
  ++stats.geometryDraws;
  verts.clear();
  haveLastTri = false;
}

void Renderer::Impl::submit(size_t from) {
  for (size_t i = from; i < list.ops.size(); ++i) {
    const DrawOp& op = list.ops[i];
    switch (op.type) {
      case DrawOp::Type::Copy:
      case DrawOp::Type::CopyEx: {
        // Mods are set before every copy: the software renderer overwrites them after a geometry draw.
        SDL_SetTextureBlendMode(op.tex, SDL_BlendMode(op.blend));
        SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
        SDL_SetTextureAlphaMod(op.tex, op.a);
        const SDL_Rect src{op.srcX, op.srcY, op.srcW, op.srcH};
        const SDL_FRect dst{op.dstX, op.dstY, op.dstW, op.dstH};
        if (op.type == DrawOp::Type::Copy)
          SDL_RenderCopyF(r, op.tex, &src, &dst);
        else
          SDL_RenderCopyExF(r, op.tex, &src, &dst, op.angle, nullptr, SDL_RendererFlip(op.flip));
        break;
      }
      case DrawOp::Type::Geometry:
        if (op.tex) {
          // Geometry ignores texture mods (the tint rides on the vertices); they are put back to neutral.
          SDL_SetTextureBlendMode(op.tex, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(op.tex, 255, 255, 255);
          SDL_SetTextureAlphaMod(op.tex, 255);
        }
        SDL_RenderGeometry(r, op.tex, list.verts.data() + op.first, op.count, nullptr, 0);
        break;
      case DrawOp::Type::FillRect: {
        SDL_SetRenderDrawColor(r, op.r, op.g, op.b, op.a);
        const SDL_FRect rect{op.dstX, op.dstY, op.dstW, op.dstH};
        SDL_RenderFillRectF(r, &rect);
        break;
      }
    }
  }
}

bool DrawList::sameAs(const DrawList& o) const {
  if (clear.r != o.clear.r || clear.g != o.clear.g || clear.b != o.clear.b || w != o.w || h != o.h) return false;
  if (ops != o.ops || verts.size() != o.verts.size()) return false;
  // SDL_Vertex is floats and bytes without padding.
  return verts.empty() || std::memcmp(verts.data(), o.verts.data(), verts.size() * sizeof(SDL_Vertex)) == 0;
}

// ---- the tree ----------------------------------------------------------------------------------------------

namespace {
// Asks the cache for the line at p (a hint: a stale address costs nothing and never faults). On x86 it is
// written out: GCC (-O3) left out the built-in prefetches of the walk's second round, whose addresses it loads.
inline void prefetchLine(const void* p) {
  if (!p) return;
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}
// Every line of [p, p + n).
inline void prefetchRange(const char* p, size_t n) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + n;
  for (uintptr_t a = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1); a < end; a += kLine)
    prefetchLine(reinterpret_cast<const char*>(a));
}
// Asks for what drawing reads of an object: the fields that lead the base class (up to the stroke width) and
// the first ones after it (a group's children, a picture's pixels and source rectangle, a text's record).
inline void prefetchObject(const DisplayObject* o) {
  if (!o) return;
  const char* p = reinterpret_cast<const char*>(o);
  prefetchRange(p, size_t(reinterpret_cast<const char*>(&o->strokeWidth + 1) - p));
  prefetchRange(p + sizeof(DisplayObject), 40);
}
// Then, once those have come, what drawing reaches through them: a picture's pixels and texture entry, a
// text's record, a group's list of children.
inline void prefetchBelow(const DisplayObject* o) {
  if (!o || !o->isVisible) return;
  switch (o->kind()) {
    case Kind::Group:
      prefetchLine(static_cast<const Group*>(o)->children().data());
      break;
    case Kind::Text:
      prefetchLine(static_cast<const Text*>(o)->renderSlot);
      break;
    case Kind::Image:
      if (const PixelData* px = static_cast<const Image*>(o)->pixels.get()) {
        prefetchLine(&px->textureEpoch);
        prefetchLine(px->textureEntry);
      }
      break;
    default:
      break;
  }
}
}  // namespace

void Renderer::Impl::drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha) {
  if (!obj.isVisible) return;
  const double alpha = parentAlpha * std::clamp(obj.alpha, 0.0, 1.0);
  if (alpha < kBelowVisibleAlpha) return;
  const Affine m = parent * obj.localTransform();
  switch (obj.kind()) {
    case Kind::Group: {
      const auto& g = static_cast<const Group&>(obj);
      const auto& kids = g.children();
      // The children lie apart in memory and each is found only through this list: asking for all of them
      // at once lets their loads overlap instead of waiting for one after another.
      for (const ObjectPtr& k : kids) prefetchObject(k.get());
      for (const ObjectPtr& k : kids) prefetchBelow(k.get());
      for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]) drawObject(*kids[i], m, alpha);
      break;
    }
    case Kind::Image: {
      const auto& im = static_cast<const Image&>(obj);
      if (im.pixels) drawPicture(obj, im.pixels, im.srcX, im.srcY, im.srcW, im.srcH, m, alpha);
      break;
    }
    case Kind::Sprite: {
      const auto& sp = static_cast<const Sprite&>(obj);
      if (sp.sheet && sp.sheet->pixels) {
        auto fr = sp.sheet->frameRect(sp.sheetFrame());
        drawPicture(obj, sp.sheet->pixels, fr[0], fr[1], fr[2], fr[3], m, alpha);
      }
      break;
    }
    case Kind::Text:
      drawText(static_cast<const Text&>(obj), m, alpha);
      break;
    case Kind::Rect:
    case Kind::RoundedRect:
    case Kind::Circle:
      drawShape(obj, m, alpha);
      break;
    case Kind::Line:
      drawLine(static_cast<const Line&>(obj), m, alpha);
      break;
  }
}

// ---- pictures ----------------------------------------------------------------------------------------------

PictureTexture* Renderer::Impl::pictureTexture(const PixelsPtr& px) {
  if (px->textureEpoch == epoch) {
    // Entries are never moved (the map's nodes are stable) and none has gone since this one was noted.
    auto* known = static_cast<PictureTexture*>(px->textureEntry);
    known->lastFrame = frame;
    return known;
  }
  PictureTexture* found = findPicture(px);
  if (found) {
    px->textureEntry = found;
    px->textureEpoch = epoch;
  }
  return found;
}

PictureTexture* Renderer::Impl::findPicture(const PixelsPtr& px) {
  auto it = pictures.find(px->id);
  if (it != pictures.end()) {
    // Ids are unique per decode, but guard against a cache entry outliving its pixels.
    if (!it->second.pixels.expired()) {
      it->second.lastFrame = frame;
      return &it->second;
    }
    dropPicture(it);
  }
  // Pixels still being decoded draw as nothing until they are ready.
  if (!px->ready.load(std::memory_order_acquire)) return nullptr;
  const size_t bytes = size_t(std::max(px->width, 0)) * size_t(std::max(px->height, 0)) * 4;
  if (uploadedAny && bytes > uploadsLeft) return nullptr;  // next frame
  uploadedAny = true;
  uploadsLeft -= std::min(uploadsLeft, bytes);
  PictureTexture p;
  p.pixels = px;
  p.w = px->width;
  p.h = px->height;
  p.lastFrame = frame;
  if (px->width > 0 && px->height > 0 &&
      px->argb.size() >= size_t(px->width) * size_t(px->height)) {
    p.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px->width, px->height);
    if (p.tex) {
      SDL_UpdateTexture(p.tex, nullptr, px->argb.data(), px->width * 4);
      const size_t n = size_t(px->width) * size_t(px->height);
      p.opaque = std::all_of(px->argb.begin(), px->argb.begin() + n, [](uint32_t v) { return (v >> 24) == 255; });
      SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(p.tex, SDL_ScaleModeLinear);
      ++stats.textureUploads;
      if (texturesOnlyCopy) {
        // Pixels are made writable (by the display's decoding and the video player) and, once ready, read
        // by nothing but this upload.
        auto& pixels = const_cast<PixelData&>(*px);
        decltype(pixels.argb)().swap(pixels.argb);
        p.onlyCopy = true;
      }
    } else {
      reportOnce("tex:" + px->path, "Cannot make a texture of " + std::to_string(px->width) + "x" +
                                        std::to_string(px->height) + " for " + px->path + ": " + SDL_GetError());
    }
  }
  return &pictures.emplace(px->id, std::move(p)).first->second;
}

void Renderer::Impl::drawPicture(const DisplayObject& obj, const PixelsPtr& px, int sx, int sy, int sw, int sh,
                                 const Affine& m, double alpha) {
  PictureTexture* pt = pictureTexture(px);
  if (!pt || !pt->tex) return;
  if (sw <= 0 || sh <= 0) {
    sx = 0;
    sy = 0;
    sw = pt->w;
    sh = pt->h;
  }
  // Clamp the source to the picture (a sheet frame past the edge draws what there is).
  const int x0 = std::clamp(sx, 0, pt->w), y0 = std::clamp(sy, 0, pt->h);
  const int x1 = std::clamp(sx + sw, 0, pt->w), y1 = std::clamp(sy + sh, 0, pt->h);
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const Bounds bx = obj.box();
  copyQuad(pt->tex, px->id, pt->w, pt->h, src, m, bx.xMin, bx.yMin, bx.width(), bx.height(), obj.fillColor(), alpha,
           pt->opaque);
}

void Renderer::Impl::copyQuad(SDL_Texture* tex, uint64_t texId, int texW, int texH, const SDL_Rect& src, const Affine& m, double x0,
                              double y0, double w, double h, Color tint, double alpha, bool opaque) {
  if (!(w > 0 && h > 0)) return;
  const SDL_Color col = colorOf(tint, alpha);
  if (col.a == 0) return;

  const Point p0 = m.apply({x0, y0}), p1 = m.apply({x0 + w, y0}), p2 = m.apply({x0 + w, y0 + h}),
              p3 = m.apply({x0, y0 + h});
  const double minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
  const double minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
  if (maxX < 0 || maxY < 0 || minX > targetW || minY > targetH) return;

  flush();
  // Upright transforms (the common case) skip hypot and atan2, whose results they know exactly.
  const bool upright = m.b == 0 && m.c == 0;
  const double sxLen = upright ? std::fabs(m.a) : std::hypot(m.a, m.b);
  const double syLen = upright ? std::fabs(m.d) : std::hypot(m.c, m.d);
  if (sxLen == 0 || syLen == 0) return;
  const double ortho = m.a * m.c + m.b * m.d;
  if (std::fabs(ortho) <= 1e-6 * sxLen * syLen) {
    // Rotation, scale and flips only: one RenderCopyEx about the quad's centre.
    const double det = m.a * m.d - m.b * m.c;
    const double ww = w * sxLen, hh = h * syLen;
    const Point c = m.apply({x0 + w / 2, y0 + h / 2});
    int flip = SDL_FLIP_NONE;
    double angle;
    if (upright && (det >= 0) == (m.a > 0)) {
      angle = 0;
      if (det < 0) flip = SDL_FLIP_HORIZONTAL;
    } else if (det >= 0) {
      angle = std::atan2(m.b, m.a) * 180 / kPi;
    } else {
      // Mirrored: write it as a horizontal flip so that a plain mirror needs no rotation.
      angle = std::atan2(-m.b, -m.a) * 180 / kPi;
      flip = SDL_FLIP_HORIZONTAL;
    }
    if (std::fabs(angle) < 1e-9) angle = 0;
    const SDL_FRect dst{float(c.x - ww / 2), float(c.y - hh / 2), float(ww), float(hh)};
    // An opaque picture drawn upright at full alpha is copied without blending (much cheaper in software);
    // rotated copies keep blending for the corners around them.
    const bool plain = angle == 0 && flip == SDL_FLIP_NONE;
    const SDL_BlendMode blend = opaque && plain && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    DrawOp op;
    op.type = plain ? DrawOp::Type::Copy : DrawOp::Type::CopyEx;
    op.tex = tex;
    op.texId = texId;
    op.srcX = src.x;
    op.srcY = src.y;
    op.srcW = src.w;
    op.srcH = src.h;
    op.dstX = dst.x;
    op.dstY = dst.y;
    op.dstW = dst.w;
    op.dstH = dst.h;
    op.angle = plain ? 0 : angle;
    op.flip = flip;
    op.blend = int(blend);
    op.r = col.r;
    op.g = col.g;
    op.b = col.b;
    op.a = col.a;
    list.ops.push_back(op);
    ++stats.copies;
    if (recorder) {
      recorder->push_back(CopyOp{tex, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, angle, flip,
                                 int(blend), col.r, col.g, col.b, col.a});
    }
    return;
  }
  // Skewed by nested groups: a textured quad. Geometry ignores texture mods, so the tint rides on the vertices.
  const float u0 = float(src.x) / texW, v0 = float(src.y) / texH;
  const float u1 = float(src.x + src.w) / texW, v1 = float(src.y + src.h) / texH;
  SDL_Vertex v[4] = {
      {{float(p0.x), float(p0.y)}, col, {u0, v0}},
      {{float(p1.x), float(p1.y)}, col, {u1, v0}},
      {{float(p2.x), float(p2.y)}, col, {u1, v1}},
      {{float(p3.x), float(p3.y)}, col, {u0, v1}},
  };
  // Two triangles, kept apart by a zero-area one on the software renderer (see tri()).
  const SDL_Vertex sep{{-1e5f, -1e5f}, col, {0, 0}};
  DrawOp op;
  op.type = DrawOp::Type::Geometry;
  op.tex = tex;
  op.texId = texId;
  op.first = int(list.verts.size());
  if (softwareQuirks)
    list.verts.insert(list.verts.end(), {v[0], v[1], v[2], sep, sep, sep, v[0], v[2], v[3]});
  else
    list.verts.insert(list.verts.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  op.count = int(list.verts.size()) - op.first;
  list.ops.push_back(op);
  ++stats.geometryDraws;
  ++stats.skewedObjects;
}

// ---- text --------------------------------------------------------------------------------------------------

TextTexturePtr Renderer::Impl::textTexture(const Text& t, double scale) {
  const std::vector<std::string>& lines = t.lines();
  if (!ttfReady || t.text().empty() || lines.empty()) return nullptr;
  const int px = std::max(1, int(std::lround(t.fontSize() * scale)));
  const int boxPx = std::max(0, int(std::ceil(t.width() * scale - 1e-6)));
  std::string& key = keyScratch;
  key.clear();
  key.append(t.text()).push_back('\0');
  key.append(t.font()).push_back('\0');
  key.append(std::to_string(px)).push_back(',');
  key.append(std::to_string(boxPx)).push_back(',');
  key.push_back(char('0' + int(t.align)));
  auto it = texts.find(key);
  if (it != texts.end()) return it->second;

  auto tt = std::make_shared<TextTexture>();
  tt->scale = scale;
  tt->id = kTextIdBase + nextTextId++;
  texts.emplace(key, tt);
  ++stats.textRenders;
  TTF_Font* f = display.font(t.font(), t.fontSize() * scale);
  if (!f) {
    reportOnce("font:" + t.font(), "Cannot open a font for " + t.font());
    return tt;
  }
  // The display lays the text out (so drawing matches measuring); each line is rasterised white and the
  // lines are stacked into one picture. The fill colour is applied as a colour mod when drawn.
  const SDL_Color white{255, 255, 255, 255};
  const int skip = std::max(1, TTF_FontLineSkip(f));
  std::vector<SDL_Surface*> rendered(lines.size(), nullptr);
  int width = boxPx;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    rendered[i] = TTF_RenderUTF8_Blended(f, lines[i].c_str(), white);
    if (!rendered[i]) {
      reportOnce("text:" + lines[i].substr(0, 40),
                 "Cannot draw text \"" + lines[i].substr(0, 40) + "\": " + TTF_GetError());
      continue;
    }
    width = std::max(width, rendered[i]->w);
  }
  const int lastH = rendered.back() ? rendered.back()->h : TTF_FontHeight(f);
  const int height = int(lines.size() - 1) * skip + std::max(lastH, 1);
  SDL_Surface* all = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                               : nullptr;
  if (all) {
    SDL_FillRect(all, nullptr, 0x00FFFFFF);
    for (size_t i = 0; i < lines.size(); ++i) {
      SDL_Surface* ls = rendered[i];
      if (!ls) continue;
      if (ls->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(ls, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(ls);
        ls = rendered[i] = c;
        if (!ls) continue;
      }
      const int x0 = t.align == Align::Center  ? (width - ls->w) / 2
                     : t.align == Align::Right ? width - ls->w
                                               : 0;
      const int y0 = int(i) * skip;
      // Coverage is combined by maximum, so that lines whose boxes overlap do not cut each other.
      for (int y = 0; y < ls->h; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= height) continue;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ls->pixels) + y * ls->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(all->pixels) + dy * all->pitch);
        for (int x = 0; x < ls->w; ++x) {
          const int dx = x0 + x;
          if (dx < 0 || dx >= width) continue;
          const uint32_t a = std::max(src[x] >> 24, dst[dx] >> 24);
          dst[dx] = (a << 24) | 0x00FFFFFF;
        }
      }
    }
    tt->tex = SDL_CreateTextureFromSurface(r, all);
    tt->w = width;
    tt->h = height;
    SDL_FreeSurface(all);
    if (tt->tex) {
      SDL_SetTextureBlendMode(tt->tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tt->tex, SDL_ScaleModeLinear);
    }
  }
  for (SDL_Surface* ls : rendered)
    if (ls) SDL_FreeSurface(ls);
  return tt;
}

void Renderer::Impl::drawText(const Text& t, const Affine& m, double alpha) {
  const double scale = textScaleFor(transformScale(m));
  // A record this text points to is its own (made or checked for it, and none has gone since).
  const bool known = t.renderSlotEpoch == textEpoch;
  TextSlot& slot = known ? *static_cast<TextSlot*>(t.renderSlot) : textSlots[&t];
  bool another = false;
  if (!known) {
    const std::weak_ptr<const DisplayObject> self = t.weak_from_this();
    another = slot.owner.owner_before(self) || self.owner_before(slot.owner);
    if (another) slot.owner = self;
    t.renderSlot = &slot;
    t.renderSlotEpoch = textEpoch;
  }
  if (another || slot.version != t.contentVersion() || slot.align != t.align || slot.scale != scale) {
    slot.version = t.contentVersion();
    slot.align = t.align;
    slot.scale = scale;
    slot.take(textTexture(t, scale), frame);
  }
  slot.lastFrame = frame;
  if (!slot.tex) return;
  const double tw = slot.texW / slot.texScale, th = slot.texH / slot.texScale;
  const double boxW = t.width();
  double x0 = 0;
  if (t.align == Align::Center)
    x0 = (boxW - tw) / 2;
  else if (t.align == Align::Right)
    x0 = boxW - tw;
  const double y0 = 0;  // the box starts at the first line
  const SDL_Rect src{0, 0, slot.texW, slot.texH};
  copyQuad(slot.tex, slot.texId, slot.texW, slot.texH, src, m, x0, y0, tw, th, t.fillColor(), alpha);
}

void TextSlot::take(TextTexturePtr t, uint64_t frame) {
  noteUse();
  texture = std::move(t);
  const TextTexture* tt = texture.get();
  tex = tt ? tt->tex : nullptr;
  texId = tt ? tt->id : 0;
  texW = tt ? tt->w : 0;
  texH = tt ? tt->h : 0;
  texScale = tt ? tt->scale : 1;
  if (texture) texture->lastFrame = std::max(texture->lastFrame, frame);
}

void TextSlot::noteUse() const {
  if (texture) texture->lastFrame = std::max(texture->lastFrame, lastFrame);
}

// ---- shapes ------------------------------------------------------------------------------------------------

void Renderer::Impl::tri(Point a, Point b, Point c, SDL_Color col) {
  const SDL_FPoint p[3] = {{float(a.x), float(a.y)}, {float(b.x), float(b.y)}, {float(c.x), float(c.y)}};
  if (softwareQuirks && haveLastTri) {
    // SDL 2.26's software renderer looks for pairs of triangles in a row that share two corners and
    // draws some such pairs as one (wrong) rectangle. A zero-area triangle between them keeps them apart.
    int shared = 0;
    for (const SDL_FPoint& q : p)
      for (const SDL_FPoint& l : lastTri)
        if (q.x == l.x && q.y == l.y) {
          ++shared;
          break;
        }
    if (shared >= 2) {
      const SDL_Vertex sep{{-1e5f, -1e5f}, col, {0, 0}};
      verts.insert(verts.end(), {sep, sep, sep});
    }
  }
  for (const SDL_FPoint& q : p) verts.push_back({q, col, {0, 0}});
  lastTri[0] = p[0];
  lastTri[1] = p[1];
  lastTri[2] = p[2];
  haveLastTri = true;
}

void Renderer::Impl::fillPolygon(const std::vector<Point>& local, const Affine& m, SDL_Color c) {
  if (local.size() < 3 || c.a == 0) return;
  // A fan from the centroid: every outline we make is convex.
  double cx = 0, cy = 0;
  for (const Point& p : local) {
    cx += p.x;
    cy += p.y;
  }
  const Point cc = m.apply({cx / local.size(), cy / local.size()});
  const size_t n = local.size();
  // Every other triangle first, then the rest, so that triangles in a row rarely share an edge (see tri()).
  for (size_t start : {size_t(0), size_t(1)})
    for (size_t i = start; i < n; i += 2) tri(cc, m.apply(local[i]), m.apply(local[(i + 1) % n]), c);
}

void Renderer::Impl::fillRing(const std::vector<Point>& o, const std::vector<Point>& in, const Affine& m,
                              SDL_Color c) {
  if (o.size() < 3 || o.size() != in.size() || c.a == 0) return;
  const size_t n = o.size();
  // The outer-edge triangles of every segment, then the inner-edge ones (see tri()).
  for (int half = 0; half < 2; ++half)
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      if (half == 0)
        tri(m.apply(o[i]), m.apply(o[j]), m.apply(in[i]), c);
      else
        tri(m.apply(in[i]), m.apply(o[j]), m.apply(in[j]), c);
    }
}

void Renderer::Impl::fillQuad(Point a, Point b, Point c, Point d, SDL_Color col) {
  tri(a, b, c, col);
  tri(a, c, d, col);
}

void Renderer::Impl::fillDisc(Point centre, double radius, int segments, SDL_Color col) {
  auto at = [&](int i) {
    const double t = 2 * kPi * i / segments;
    return Point{centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
  };
  for (int start : {0, 1})
    for (int i = start; i < segments; i += 2) tri(centre, at(i), at(i + 1), col);
}

void Renderer::Impl::fillRectOut(double x0, double y0, double x1, double y1, SDL_Color col) {
  if (x1 <= x0 || y1 <= y0 || col.a == 0) return;
  flush();
  DrawOp op;
  op.type = DrawOp::Type::FillRect;
  op.dstX = float(x0);
  op.dstY = float(y0);
  op.dstW = float(x1 - x0);
  op.dstH = float(y1 - y0);
  op.r = col.r;
  op.g = col.g;
  op.b = col.b;
  op.a = col.a;
  list.ops.push_back(op);
  ++stats.rectFills;
}

void Renderer::Impl::drawShape(const DisplayObject& obj, const Affine& boxParent, double alpha) {
  const Bounds bx = obj.box();
  const double w = bx.width(), h = bx.height();
  if (!(w > 0 && h > 0)) return;
  const Affine m = boxParent * Affine{1, 0, 0, 1, bx.xMin, bx.yMin};
  const double scale = transformScale(m);
  const double sw = std::max(0.0, obj.strokeWidth);
  const SDL_Color fill = colorOf(obj.fillColor(), alpha);
  const SDL_Color stroke = colorOf(obj.strokeColor(), alpha);

  // Cull in output pixels with the stroke included.
  {
    const Point p0 = m.apply({-sw, -sw}), p1 = m.apply({w + sw, -sw}), p2 = m.apply({w + sw, h + sw}),
                p3 = m.apply({-sw, h + sw});
    if (std::max({p0.x, p1.x, p2.x, p3.x}) < 0 || std::max({p0.y, p1.y, p2.y, p3.y}) < 0 ||
        std::min({p0.x, p1.x, p2.x, p3.x}) > targetW || std::min({p0.y, p1.y, p2.y, p3.y}) > targetH)
      return;
  }

  if (obj.kind() == Kind::Circle) {
    const double rx = w / 2, ry = h / 2;
    const int n = std::clamp(int(std::ceil(2 * kPi * std::max(rx, ry) * scale / 4)), 16, 180);
    if (fill.a) {
      ellipsePath(outer, rx, ry, rx, ry, n);
      fillPolygon(outer, m, fill);
    }
    if (sw > 0 && stroke.a) {
      ellipsePath(outer, rx, ry, rx + sw / 2, ry + sw / 2, n);
      ellipsePath(inner, rx, ry, std::max(0.0, rx - sw / 2), std::max(0.0, ry - sw / 2), n);
      fillRing(outer, inner, m, stroke);
    }
    return;
  }
  double radius = 0;
  if (obj.kind() == Kind::RoundedRect) radius = static_cast<const RectShape&>(obj).cornerRadius;
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (radius == 0 && std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9) {
    // Upright rectangles are filled as rectangles: much cheaper than triangles on the software renderer.
    auto rectOut = [&](double x0, double y0, double x1, double y1, SDL_Color col) {
      const Point a = m.apply({x0, y0}), b = m.apply({x1, y1});
      fillRectOut(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), col);
    };
    if (fill.a) rectOut(0, 0, w, h, fill);
    if (sw > 0 && stroke.a) {
      const double o = sw / 2, in = std::min(sw / 2, std::min(w, h) / 2);
      rectOut(-o, -o, w + o, in, stroke);            // top
      rectOut(-o, h - in, w + o, h + o, stroke);     // bottom
      rectOut(-o, in, in, h - in, stroke);           // left
      rectOut(w - in, in, w + o, h - in, stroke);    // right
    }
    return;
  }
  const double outerR = radius > 0 ? radius + sw / 2 : 0;
  const int segs = outerR > 0 ? std::clamp(int(std::ceil(kPi / 2 * outerR * scale / 4)), 2, 32) : 0;
  if (fill.a) {
    roundedRectPath(outer, 0, 0, w, h, radius, segs);
    fillPolygon(outer, m, fill);
  }
  if (sw > 0 && stroke.a) {
    roundedRectPath(outer, -sw / 2, -sw / 2, w + sw, h + sw, outerR, segs);
    const double iw = std::max(0.0, w - sw), ih = std::max(0.0, h - sw);
    const double ix = (w - iw) / 2, iy = (h - ih) / 2;
    roundedRectPath(inner, ix, iy, iw, ih, std::max(0.0, radius - sw / 2), segs);
    fillRing(outer, inner, m, stroke);
  }
}

void Renderer::Impl::drawLine(const Line& l, const Affine& m, double alpha) {
  // The first point is the local origin; `points` holds the ones after it.
  std::vector<Point>& pts = outer;
  pts.clear();
  pts.push_back({0, 0});
  for (const Point& p : l.points)
    if (p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  if (pts.size() < 2) return;
  const SDL_Color col = colorOf(l.strokeColor(), alpha);
  if (col.a == 0) return;
  const double width = l.strokeWidth > 0 ? l.strokeWidth : 1.0;
  const double scale = transformScale(m);
  const double half = width / 2;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Point p = pts[i], q = pts[i + 1];
    const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    const double nx = -dy / len * half, ny = dx / len * half;
    fillQuad(m.apply({p.x + nx, p.y + ny}), m.apply({q.x + nx, q.y + ny}), m.apply({q.x - nx, q.y - ny}),
             m.apply({p.x - nx, p.y - ny}), col);
  }
  // Round joints on thick polylines so that corners do not show notches.
  const double halfPx = half * scale;
  if (halfPx >= 1.5 && pts.size() > 2) {
    const int segs = std::clamp(int(std::ceil(2 * kPi * halfPx / 4)), 8, 48);
    for (size_t i = 1; i + 1 < pts.size(); ++i) fillDisc(m.apply(pts[i]), halfPx, segs, col);
  }
}

}  // namespace platform
