// Draws the display tree with SDL_Renderer: RenderCopyEx for every object whose transform is a rotation with
// scale and flips, RenderGeometry only where nested groups skew; shapes as triangles; texture and text caches;
// capture of the screen or of one object to PNG or JPEG.
//
// Coordinates are content points; the renderer maps them onto its output (the window's drawable, stretched
// to fill: "zoomStretch"). Textures are straight (not premultiplied) alpha, blended with SDL_BLENDMODE_BLEND.
// Alpha multiplies down the tree; a picture's fill colour tints it; a text's fill colour is its colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.hpp"

namespace platform {

// What one frame cost (for tests and the benchmark).
struct RenderStats {
  int copies = 0;          // SDL_RenderCopyEx calls
  int geometryDraws = 0;   // SDL_RenderGeometry calls (shape batches and skewed pictures)
  int rectFills = 0;       // SDL_RenderFillRect calls (upright rectangles)
  int skewedObjects = 0;   // pictures drawn through the geometry path
  int textRenders = 0;     // texts rasterised this frame (0 when nothing changed)
  int textureUploads = 0;  // pictures uploaded this frame
};

// One recorded copy, so that a plain SDL loop can replay exactly what a frame drew.
struct CopyOp {
  SDL_Texture* texture = nullptr;
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  float dstX = 0, dstY = 0, dstW = 0, dstH = 0;
  double angle = 0;
  int flip = 0;   // SDL_RendererFlip
  int blend = 1;  // SDL_BlendMode
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One command of a frame's draw list. The walk of the tree records them; they are sent to SDL after it, so that
// a frame whose list equals the one last shown need not be drawn or presented again.
struct DrawOp {
  enum class Type : uint8_t { Copy, CopyEx, Geometry, FillRect };
  Type type = Type::Copy;
  SDL_Texture* tex = nullptr;  // Geometry: null for plain triangles
  uint64_t texId = 0;          // the pixels' (or the text's) identity, so a reused address compares unequal
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  float dstX = 0, dstY = 0, dstW = 0, dstH = 0;  // FillRect: the rectangle
  double angle = 0;
  int flip = 0;
  int blend = SDL_BLENDMODE_BLEND;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int first = 0, count = 0;  // Geometry: a range of the frame's vertices
  bool operator==(const DrawOp&) const = default;
};

// What a frame sends to SDL: the clear colour, the output size, the commands and their vertices.
struct DrawList {
  SDL_Color clear{0, 0, 0, 255};
  int w = 0, h = 0;
  std::vector<DrawOp> ops;
  std::vector<SDL_Vertex> verts;
  void reset() {
    ops.clear();
    verts.clear();
  }
  bool sameAs(const DrawList& o) const;
};

class Renderer {
 public:
  explicit Renderer(Display& display, SDL_Renderer* r);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  SDL_Renderer* sdl() const { return r_; }

  // The output's size in pixels; the content area is stretched to fill it. Defaults to the renderer's
  // output size when made.
  void setOutputSize(int w, int h);
  int outputWidth() const;
  int outputHeight() const;

  // Clears and draws the stage then the overlay onto the output; does not present.
  void draw();
  // The same, unless the frame's draw list equals the one this last drew (then the output still shows it and
  // nothing is sent): returns whether it drew, i.e. whether there is anything to present.
  bool drawIfChanged();
  // The output no longer shows the last frame (exposed, resized, reset): the next drawIfChanged draws.
  void invalidate();
  // The draw list of the last frame that draw or drawIfChanged sent.
  const DrawList& lastList() const;
  // Draws one subtree into the current target with the given transform (content -> target pixels) applied on
  // top of the object's own.
  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  void present();

  // Draws the stage (and the overlay, unless told otherwise) at content size and writes it (".png", ".jpg").
  bool captureScreen(const std::string& fullPath, bool withOverlay = true);
  // Draws one object (and its children) alone, cropped to its content bounds, at one pixel per point.
  // PNG keeps transparency around the object; JPEG is flattened onto the background colour. With
  // clipToContent the picture is also cut to the content area, as the object shows on the screen.
  bool captureObject(const DisplayObject& obj, const std::string& fullPath, bool clipToContent = false);
  // The stage as an XRGB8888 surface of content size (caller frees it with SDL_FreeSurface); null on failure.
  SDL_Surface* renderToSurface(bool withOverlay = true);
  // One object cropped to its content bounds (and to the content area with clipToContent) as an ARGB8888
  // surface (straight alpha); null when nothing of it is left to draw.
  SDL_Surface* renderObjectToSurface(const DisplayObject& obj, bool opaque = false, bool clipToContent = false);

  // The window's renderer: once a picture's pixels are in a texture, the texture is their only copy and the
  // pixels' memory goes back. Such a texture lives as long as its pixels do (kept ones included), however
  // long it is not drawn, and clearCaches leaves it.
  void setTexturesOnlyCopy(bool on);
  void clearCaches();
  size_t textureCount() const;
  size_t textTextureCount() const;
  const RenderStats& stats() const;  // of the last draw
  // While set, every copy of a draw is appended here (the benchmark replays them with plain SDL calls).
  void setRecorder(std::vector<CopyOp>* ops);

  Color background{0, 0, 0, 1};

 private:
  struct Impl;
  void record();        // walks the tree into the frame's draw list (textures made as needed)
  void sendRecorded();  // clears the output and sends the list
  std::unique_ptr<Impl> impl_;
  Display& display_;
  SDL_Renderer* r_;
};

// Writes a surface as PNG or JPEG by the file's ending, through a temporary file and a rename; false (and one
// printed line) on failure.
bool saveSurface(SDL_Surface* s, const std::string& fullPath, int jpegQuality = 90);

}  // namespace platform
