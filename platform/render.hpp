// Draws the display tree with SDL_Renderer: RenderCopyEx for every object whose transform is a rotation with
// scale and flips, RenderGeometry only where nested groups skew; shapes as triangles; texture and text caches;
// capture of the screen or of one group to PNG or JPEG.
#pragma once

#include <memory>
#include <string>

#include "platform/display.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

class Renderer {
 public:
  // The renderer draws into its target at the content size, or stretched to outW x outH ("zoomStretch").
  explicit Renderer(Display& display, SDL_Renderer* r);
  ~Renderer();
  SDL_Renderer* sdl() const { return r_; }

  // Clears and draws the stage then the overlay; does not present.
  void draw();
  // Draws one subtree into the current target with the given transform applied on top.
  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  void present();

  // Draws the stage into an offscreen XRGB surface of the content size and writes it (".png" or ".jpg").
  bool captureScreen(const std::string& fullPath);
  // Draws one object (and its children) alone, cropped to its content bounds.
  bool captureObject(const DisplayObject& obj, const std::string& fullPath);
  // The stage as an XRGB8888 surface of content size (caller frees it with SDL_FreeSurface).
  SDL_Surface* renderToSurface();

  void clearCaches();
  size_t textureCount() const;
  Color background{0, 0, 0, 1};

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Display& display_;
  SDL_Renderer* r_;
};

// Writes a surface as PNG or JPEG by the file's ending; false (and one printed line) on failure.
bool saveSurface(SDL_Surface* s, const std::string& fullPath, int jpegQuality = 90);

}  // namespace platform
