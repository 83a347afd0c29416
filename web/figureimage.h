#pragma once

// The picture the gallows figure is drawn on: a <canvas> that shows nothing of its own until
// the first drawing, so the window's colour shows through. Then its surface comes into being
// at the picture's size in device pixels, filled white, and every change of the game's
// PixelCanvas is copied to it at once. The colours are the page's CSS system colours.
//
// In the form's layout the picture has the form's size and the figure its coordinates in
// device pixels. In the touch layout (layout.h), which gives the picture the room it has, the
// surface takes that room in whole device pixels and the figure is fitted to it.

#include "canvas.h"
#include "figurecolours.h"
#include "figurefit.h"
#include "pixelcanvas.h"

#include <emscripten/val.h>

#include <memory>

namespace web {

class FigureImage {
public:
    explicit FigureImage(emscripten::val element);

    // The canvas on the surface, creating the surface on first use.
    hangman::Canvas& canvas();

    // The part of the figure's coordinates the surface shows, whether or not it exists yet.
    hangman::Box area() const;

    // Fills the surface anew at the picture's present size and in the page's present colours,
    // strokes and all gone; false, and nothing done, without a surface or when its size and
    // its colours stay the same.
    bool renew();

private:
    // The surface's size in device pixels and the figure's place on it, for the layout as it is:
    // in the form's layout the picture's CSS size times the device's pixels to a CSS pixel
    // (zoom included), as the screen shows it.
    struct Layout {
        int width = 0;
        int height = 0;
        hangman::FittedFigure fitted;
        double cssPixel = 1; // device pixels to a CSS pixel
        bool fill = false;   // the figure fitted to the room the layout gives
    };
    Layout measured() const;
    // Gives the picture the CSS size of the surface, so that the browser scales nothing.
    void fitElement(const Layout& layout);
    // Copies the canvas's pixels in `area` to the <canvas>.
    void show(const hangman::Box& area);

    emscripten::val element_;
    emscripten::val context_ = emscripten::val::undefined();
    std::unique_ptr<hangman::PixelCanvas> canvas_;
    hangman::Box area_;
};

// The page's system colours (Field, FieldText, ButtonFace, ButtonText), as CSS resolves them.
hangman::SchemeColours pageSchemeColours();

} // namespace web
