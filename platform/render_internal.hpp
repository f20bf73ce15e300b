// The renderer's private state, shared by render.cpp (drawing, caches) and render_capture.cpp (pictures).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render.hpp"

namespace platform {

struct PictureTexture {
  SDL_Texture* tex = nullptr;  // null when the upload failed (not retried while the pixels live)
  std::weak_ptr<const PixelData> pixels;
  int w = 0, h = 0;
  bool opaque = false;  // every pixel has alpha 255: upright copies at full alpha need no blending
  bool onlyCopy = false;  // the pixels were let go after the upload: this texture lives as long as they do
  uint64_t lastFrame = 0;
};

struct TextTexture {
  SDL_Texture* tex = nullptr;
  uint64_t id = 0;      // content identity in draw lists (a freed texture's address may come back)
  int w = 0, h = 0;     // pixels
  double scale = 1;     // pixels per point it was rasterised at
  uint64_t lastFrame = 0;
  TextTexture() = default;
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;
  ~TextTexture() {
    if (tex) SDL_DestroyTexture(tex);
  }
};
using TextTexturePtr = std::shared_ptr<TextTexture>;

// What a Text object showed last time, so an unchanged text costs one comparison a frame.
struct TextSlot {
  std::weak_ptr<const DisplayObject> owner;
  uint64_t version = 0;
  Align align = Align::Left;
  double scale = 0;
  TextTexturePtr texture;  // null: nothing to draw (empty text, missing font)
  // The texture's fields that drawing reads, copied when it is chosen, so that drawing an unchanged text
  // touches only this record. The texture's own lastFrame is brought up to date from here when the sweep
  // looks at it or the record takes another texture.
  SDL_Texture* tex = nullptr;
  uint64_t texId = 0;
  int texW = 0, texH = 0;
  double texScale = 1;
  uint64_t lastFrame = 0;
  void take(TextTexturePtr t, uint64_t frame);
  void noteUse() const;
};

struct Renderer::Impl {
  Display& display;
  SDL_Renderer* r;
  int outW = 1280, outH = 720;
  int targetW = 1280, targetH = 720;  // the target being drawn (culling)
  uint64_t frame = 0;
  uint64_t nextTextId = 1;
  RenderStats stats;
  DrawList list;       // being recorded
  DrawList shown;      // last sent to the output by drawIfChanged (valid while shownValid)
  bool shownValid = false;
  bool spreadUploads = false;  // window frames: at most kUploadBytesPerFrame of new pictures a frame
  bool texturesOnlyCopy = false;
  size_t uploadsLeft = 0;      // bytes this frame may still upload
  bool uploadedAny = false;
  std::vector<CopyOp>* recorder = nullptr;

  using PictureMap = std::unordered_map<uint64_t, PictureTexture>;
  PictureMap pictures;
  // Stamps the texture entries that pixels point to (PixelData::textureEntry); unique across renderers and
  // renewed whenever an entry goes, so that no pixels keep a dangling one.
  uint64_t epoch = 0;
  uint64_t textEpoch = 0;  // the same for the text records that Text objects point to
  void renewEpoch();
  void renewTextEpoch();
  std::unordered_map<std::string, TextTexturePtr> texts;
  std::unordered_map<const DisplayObject*, TextSlot> textSlots;
  std::unordered_set<std::string> reported;
  bool ttfReady = false;

  std::vector<SDL_Vertex> verts;  // the batch of untextured triangles (unindexed)
  bool softwareQuirks = false;    // the software renderer: keep triangles that share an edge apart
  SDL_FPoint lastTri[3] = {};
  bool haveLastTri = false;
  std::vector<Point> outer, inner;  // scratch outlines
  std::string keyScratch;

  SDL_Texture* screenTarget = nullptr;  // XRGB, content size, for screen captures
  int screenTargetW = 0, screenTargetH = 0;

  Impl(Display& d, SDL_Renderer* rr) : display(d), r(rr) {
    renewEpoch();
    renewTextEpoch();
  }

  void beginFrame(int w, int h);
  void endFrame();
  void sweep();
  PictureMap::iterator dropPicture(PictureMap::iterator it);  // destroys its texture; returns the next entry
  void flush();
  // Sends list.ops[from..] to SDL.
  void submit(size_t from = 0);
  void reportOnce(const std::string& key, const std::string& line);

  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  void drawPicture(const DisplayObject& obj, const PixelsPtr& px, int sx, int sy, int sw, int sh, const Affine& m,
                   double alpha);
  void drawText(const Text& t, const Affine& m, double alpha);
  void drawShape(const DisplayObject& obj, const Affine& m, double alpha);
  void drawLine(const Line& l, const Affine& m, double alpha);
  void copyQuad(SDL_Texture* tex, uint64_t texId, int texW, int texH, const SDL_Rect& src, const Affine& m, double x0, double y0,
                double w, double h, Color tint, double alpha, bool opaque = false);

  PictureTexture* pictureTexture(const PixelsPtr& px);  // null: not ready or not uploaded this frame
  PictureTexture* findPicture(const PixelsPtr& px);     // the map's entry, uploading the pixels if need be
  TextTexturePtr textTexture(const Text& t, double scale);
  void clearAll();

  // Untextured triangles in output pixels.
  void tri(Point a, Point b, Point c, SDL_Color col);
  void fillRectOut(double x0, double y0, double x1, double y1, SDL_Color col);  // output pixels, upright
  void fillPolygon(const std::vector<Point>& local, const Affine& m, SDL_Color c);
  void fillRing(const std::vector<Point>& outerLocal, const std::vector<Point>& innerLocal, const Affine& m,
                SDL_Color c);
  void fillQuad(Point a, Point b, Point c, Point d, SDL_Color col);
  void fillDisc(Point centre, double radius, int segments, SDL_Color col);
};

// Outline helpers (local coordinates).
void roundedRectPath(std::vector<Point>& out, double x0, double y0, double w, double h, double r, int segs);
void ellipsePath(std::vector<Point>& out, double cx, double cy, double rx, double ry, int n);
// Scale of a transform in output pixels per local unit (the geometric mean of its axes).
double transformScale(const Affine& m);

}  // namespace platform
