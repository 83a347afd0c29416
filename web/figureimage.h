#pragma once

// The picture the gallows figure is drawn on: a <canvas> that shows nothing of its own until
// the first drawing, so the window's colour shows through. Then its surface comes into being
// at the picture's size in device pixels, filled white, and every change of the game's
// PixelCanvas is copied to it at once. The colours are the page's CSS system colours.

#include "figurecolours.h"
#include "pixelcanvas.h"

#include <emscripten/val.h>

#include <memory>

namespace web {

class FigureImage {
public:
    explicit FigureImage(emscripten::val element);

    // The canvas on the surface, creating the surface on first use.
    hangman::Canvas& canvas();

    // The surface's size in device pixels, whether or not it exists yet: the picture's CSS
    // size times the device's pixels to a CSS pixel (zoom included), as the screen shows it.
    int pixelWidth() const;
    int pixelHeight() const;

    // Fills the surface anew in the page's present colours, strokes and all gone; false, and
    // nothing done, without a surface or when its colours stay the same.
    bool renew();

private:
    // Copies the canvas's pixels in `area` to the <canvas>.
    void show(const hangman::Box& area);

    emscripten::val element_;
    emscripten::val context_ = emscripten::val::undefined();
    std::unique_ptr<hangman::PixelCanvas> canvas_;
};

// The page's system colours (Field, FieldText, ButtonFace, ButtonText), as CSS resolves them.
hangman::SchemeColours pageSchemeColours();

} // namespace web
