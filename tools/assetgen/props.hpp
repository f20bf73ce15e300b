// Story props: the pictures of the story pages' scenery (rooms, children, furniture, toys), drawn
// by kind. An entry names its kind with kind=...; a sheet of a prop gets one frame per cell, so a
// prop kind can draw the steps of its animation.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

#include "desc.hpp"

namespace assetgen {

// One prop kind: draws into the cell (x, y, w, h); frame counts from 0 within `frames`.
using PropFn = std::function<void(cairo_t*, const Fields&, double x, double y, double w, double h, int frame,
                                  int frames)>;
using PropKinds = std::map<std::string, PropFn>;

// The kinds of page 1's bedroom.
const PropKinds& bedroomProps();
// The kinds of the basketball game.
const PropKinds& gameProps();
// The kinds of the memory card game and the game mode pickers.
const PropKinds& cardGameProps();
// The colouring pages, their thumbnails and the colouring picker's furniture.
const PropKinds& colouringProps();
// The gallery's templates, stamps and the art editor's board.
const PropKinds& galleryProps();
// The kinds of the narration recorder.
const PropKinds& recorderProps();

// Draws the prop named by kind=; throws DescError for an unknown kind.
void drawProp(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int frames);

}  // namespace assetgen
