// Pictures of the screen or of one object: drawn into an offscreen target of content size (opaque XRGB for
// the screen, ARGB for an object), read back and written as PNG or JPEG through a temporary file.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/render_internal.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

constexpr int kMaxCapture = 8192;

std::string lowerExt(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool isJpeg(const std::string& path) {
  const std::string e = lowerExt(path);
  return e == ".jpg" || e == ".jpeg";
}

// Reads the current target into a new surface of the given format.
SDL_Surface* readTarget(SDL_Renderer* r, int w, int h, Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(r, nullptr, format, s->pixels, s->pitch) != 0) {
    print(std::string("Cannot read the picture back: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// Blending onto a transparent target leaves colours multiplied by their coverage: divide it out.
void unpremultiply(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) {
        row[x] = 0;
      } else if (a < 255) {
        auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        row[x] = (a << 24) | (div((p >> 16) & 255) << 16) | (div((p >> 8) & 255) << 8) | div(p & 255);
      }
    }
  }
}

// Writes a picture made for a capture and lets go of it; false when there is none or it cannot be written.
bool saveAndFree(SDL_Surface* s, const std::string& fullPath) {
  if (!s) return false;
  const bool ok = saveSurface(s, fullPath);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

SDL_Surface* Renderer::renderToSurface(bool withOverlay) {
  if (!r_) return nullptr;
  display_.finishDecoding();  // a picture shows everything that has been loaded
  Impl& m = *impl_;
  const int cw = display_.contentWidth(), ch = display_.contentHeight();
  const bool targets = SDL_RenderTargetSupported(r_);
  SDL_Texture* previous = SDL_GetRenderTarget(r_);
  if (targets) {
    if (!m.screenTarget || m.screenTargetW != cw || m.screenTargetH != ch) {
      if (m.screenTarget) SDL_DestroyTexture(m.screenTarget);
      // XRGB: an opaque target, so that blended pixels read back opaque.
      m.screenTarget = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, cw, ch);
      m.screenTargetW = cw;
      m.screenTargetH = ch;
    }
    if (!m.screenTarget || SDL_SetRenderTarget(r_, m.screenTarget) != 0) {
      print(std::string("Cannot make a picture of the screen: ") + SDL_GetError());
      return nullptr;
    }
  } else if (m.outW != cw || m.outH != ch) {
    print("Cannot make a picture of the screen: the renderer has no offscreen targets");
    return nullptr;
  }
  m.beginFrame(cw, ch);
  SDL_SetRenderDrawColor(r_, Uint8(std::lround(std::clamp(background.r, 0.0, 1.0) * 255)),
                         Uint8(std::lround(std::clamp(background.g, 0.0, 1.0) * 255)),
                         Uint8(std::lround(std::clamp(background.b, 0.0, 1.0) * 255)), 255);
  SDL_RenderClear(r_);
  m.drawObject(display_.stage(), Affine{}, 1.0);
  if (withOverlay) m.drawObject(display_.overlay(), Affine{}, 1.0);
  m.endFrame();
  m.submit();
  m.shownValid = false;  // the output may have been drawn over; the next frame is sent whole
  SDL_Surface* s = readTarget(r_, cw, ch, SDL_PIXELFORMAT_RGB888);
  if (targets) SDL_SetRenderTarget(r_, previous);
  return s;
}

SDL_Surface* Renderer::renderObjectToSurface(const DisplayObject& obj, bool opaque, bool clipToContent) {
  if (!r_) return nullptr;
  display_.finishDecoding();
  Impl& m = *impl_;
  Bounds b = obj.contentBounds();
  if (clipToContent) {
    b.xMin = std::max(b.xMin, 0.0);
    b.yMin = std::max(b.yMin, 0.0);
    b.xMax = std::min(b.xMax, double(display_.contentWidth()));
    b.yMax = std::min(b.yMax, double(display_.contentHeight()));
  }
  const double bw = b.width(), bh = b.height();
  if (!(bw > 0 && bh > 0)) {
    print("Cannot capture an object with empty bounds");
    return nullptr;
  }
  const int w = std::max(1, int(std::lround(bw))), h = std::max(1, int(std::lround(bh)));
  if (w > kMaxCapture || h > kMaxCapture) {
    print("Cannot capture an object of " + std::to_string(w) + "x" + std::to_string(h) + " points");
    return nullptr;
  }
  if (!SDL_RenderTargetSupported(r_)) {
    print("Cannot capture an object: the renderer has no offscreen targets");
    return nullptr;
  }
  SDL_Texture* target = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) {
    print(std::string("Cannot capture an object: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(r_);
  SDL_SetRenderTarget(r_, target);
  m.beginFrame(w, h);
  if (opaque)
    SDL_SetRenderDrawColor(r_, Uint8(std::lround(std::clamp(background.r, 0.0, 1.0) * 255)),
                           Uint8(std::lround(std::clamp(background.g, 0.0, 1.0) * 255)),
                           Uint8(std::lround(std::clamp(background.b, 0.0, 1.0) * 255)), 255);
  else
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  // The object keeps the transform of its ancestors (not their alpha or visibility), shifted to the crop.
  const Group* parent = obj.parentRaw();
  const Affine toParentContent = parent ? parent->contentTransform() : Affine{};
  const Affine shift{1, 0, 0, 1, -b.xMin, -b.yMin};
  m.drawObject(obj, shift * toParentContent, 1.0);
  m.endFrame();
  m.submit();
  m.shownValid = false;  // the output may have been drawn over; the next frame is sent whole
  SDL_Surface* s = readTarget(r_, w, h, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetRenderTarget(r_, previous);
  SDL_DestroyTexture(target);
  if (s && !opaque) unpremultiply(s);
  return s;
}

bool Renderer::captureScreen(const std::string& fullPath, bool withOverlay) {
  return saveAndFree(renderToSurface(withOverlay), fullPath);
}

bool Renderer::captureObject(const DisplayObject& obj, const std::string& fullPath, bool clipToContent) {
  return saveAndFree(renderObjectToSurface(obj, isJpeg(fullPath), clipToContent), fullPath);
}

bool saveSurface(SDL_Surface* s, const std::string& fullPath, int jpegQuality) {
  if (!s) return false;
  const std::string ext = lowerExt(fullPath);
  const bool png = ext == ".png", jpg = ext == ".jpg" || ext == ".jpeg";
  if (!png && !jpg) {
    print("Cannot write picture " + fullPath + ": the name must end in .png or .jpg");
    return false;
  }
  // Write beside the target and rename, so that a reader never sees half a picture.
  const std::string tmp = fullPath + ".part";
  const int rc = png ? IMG_SavePNG(s, tmp.c_str()) : IMG_SaveJPG(s, tmp.c_str(), std::clamp(jpegQuality, 1, 100));
  if (rc != 0) {
    print("Cannot write picture " + fullPath + ": " + IMG_GetError());
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, fullPath, ec);
  if (ec) {
    print("Cannot write picture " + fullPath + ": " + ec.message());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
