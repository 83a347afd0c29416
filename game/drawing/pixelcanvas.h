#pragma once

// The figure's canvas on a buffer of pixels of its own, in device pixels: lines leave out
// their end point whichever way they run, and the ellipse and the rectangle keep to their box
// with its right and bottom edges outside, as a classic desktop canvas draws them. What falls
// outside the buffer is not painted. Every window that shows the figure as a picture of pixels
// draws it here and only copies the pixels to the screen, so all of them show the same ones.

#include "canvas.h"
#include "figurecolours.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hangman {

class PixelCanvas final : public Canvas {
public:
    // Told after every change to the pixels, with a box on the buffer that holds every pixel
    // that changed, so that the window can show them at once and copy no more than those.
    using Changed = std::function<void(const Box& area)>;

    // A buffer of the size, filled with the first surface's colour of the scheme. A size without
    // pixels, or with more than any screen has (over 2^28), gives a canvas of 0 x 0 that takes
    // every drawing and holds nothing.
    PixelCanvas(int width, int height, const SchemeColours& scheme, Changed changed = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // Four bytes a pixel, red, green, blue and an opaque alpha, row after row from the top.
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::size_t byteCount() const { return pixels_.size(); }
    Colour pixel(int x, int y) const;

    // Fills the whole buffer anew in the colours the present brush stands for in the scheme,
    // strokes and all gone; false, and nothing done, when those colours stay as they were.
    bool renew(const SchemeColours& scheme);
    // A buffer of another size, filled anew in the colours of the present brush, strokes and all
    // gone; false, and nothing done, when the size stays as it was.
    bool resize(int width, int height);
    // Fills the whole buffer anew in the colours of the present brush, strokes and all gone.
    void fillAnew() { fill(colours_.surface); }
    // How the figure's coordinates become device pixels: a point is the pixel its distance from
    // the view's origin times `scale`, rounded, and lines and the ellipse's outline are `penWidth`
    // device pixels thick (at least 1), whole pixels as ever: a line is a square of the pen's
    // width centred on each of its pixels, so a thick one reaches half the pen past its ends. A
    // rectangle, which only clears, keeps an outline of one pixel. The form's view (the origin
    // at 0, 0, scale 1, pen 1) until set.
    struct View {
        double scale = 1;
        int penWidth = 1;
        double originX = 0;
        double originY = 0;
        friend bool operator==(const View&, const View&) = default;
    };
    void setView(const View& view);
    void setScale(double scale, int penWidth) { setView({scale, penWidth, 0, 0}); }
    const View& view() const { return view_; }

    void setBrush(Brush brush) override;
    void moveTo(Point to) override;
    void lineTo(Point to) override;
    void ellipse(Box box) override;
    void rectangle(Box box) override;

private:
    // The part of a box that lies on the buffer; empty (all zero) where none does. In 64 bits,
    // so that a box just beyond the largest coordinates can be asked about.
    Box onBuffer(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;
    // A coordinate on one axis (with that axis's origin), and a box, in device pixels.
    int device(int coordinate, double origin) const;
    Box device(Box box) const;
    // A square of the pen's width at a pixel of a line.
    void dab(int x, int y);
    void tell(const Box& area) const;
    void fill(Colour colour);
    void plot(int x, int y, Colour colour);
    // Paints the pixels from x up to, not including, `end` on row y.
    void span(int x, int end, int y, Colour colour);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    SchemeColours scheme_;
    Brush brush_ = Brush::White;
    FigureColours colours_;
    Point pen_;
    Changed changed_;
    View view_;
    // How far the pen's square reaches before and after the pixel it is centred on.
    int penBefore_ = 0;
    int penAfter_ = 0;
};

} // namespace hangman
