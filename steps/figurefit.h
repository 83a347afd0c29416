#pragma once

// The figure made to fill a picture of any size, for a layout where the picture takes the room it
// is given rather than the form's place (a phone's screen): the whole figure, from the top of
// the gallows to the ground, scaled as large as the picture holds it with a margin round it, and
// centred.

#include "canvas.h"
#include "pixelcanvas.h"

namespace hangman {

struct FittedFigure {
    PixelCanvas::View view;
    // The part of the figure's coordinates the picture then shows, for clearing it.
    Box area;
};

// For a picture of `width` x `height` device pixels: the strokes are as thick as the scale makes
// the form's one-pixel pen, and never thinner than `thinnestPen` device pixels.
FittedFigure fittedFigure(int width, int height, int thinnestPen);

} // namespace hangman
