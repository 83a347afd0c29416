/*
 * Draws lines, ellipses and rectangles into a buffer of four bytes a pixel. The shapes reach the
 * bytes through span, directly or by way of plot, and are clipped there, so they may lie partly or
 * wholly outside the buffer. Pen and surface colours are worked out when the scheme or brush is
 * set, and the shapes use them as they then stand. A finished shape or fill calls the change
 * callback once, if one is set.
 */
#include "pixelcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hangman {

PixelCanvas::PixelCanvas(int width, int height, const SchemeColours& scheme, Changed changed)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)
    , scheme_(scheme)
    , colours_(figureColours(scheme_, brush_))
    , changed_(std::move(changed))
{
    // The callback, if given, already runs here, before the constructor has returned.
    fill(colours_.surface);
}

Colour PixelCanvas::pixel(int x, int y) const
{
    // Outside the buffer the answer is a default Colour, which looks the same as a black pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

bool PixelCanvas::renew(const SchemeColours& scheme)
{
    // Kept even when the present brush's colours come out the same, since setBrush takes the other
    // brush's colours from it later.
    scheme_ = scheme;
    const FigureColours colours = figureColours(scheme_, brush_);
    if (colours == colours_)
        return false;
    colours_ = colours;
    fill(colours_.surface);
    return true;
}

void PixelCanvas::setBrush(Brush brush)
{
    brush_ = brush;
    // Pixels already painted keep their colours; only later drawing uses the new ones.
    colours_ = figureColours(scheme_, brush_);
}

void PixelCanvas::moveTo(Point to)
{
    pen_ = to;
}

void PixelCanvas::lineTo(Point to)
{
    // Bresenham's line from the pen up to the point, which is left out.
    const int dx = std::abs(to.x - pen_.x);
    const int dy = -std::abs(to.y - pen_.y);
    const int stepX = pen_.x < to.x ? 1 : -1;
    const int stepY = pen_.y < to.y ? 1 : -1;
    // With dy negative, one error term serves both axes. From 0, 0 to 3, 1 it starts at 2, and the
    // pixels painted are 0, 0, then 1, 0, then 2, 1.
    int error = dx + dy;
    for (int x = pen_.x, y = pen_.y; x != to.x || y != to.y;) {
        plot(x, y, colours_.pen);
        // Taken once before either step, because the x step changes the error and the y test must
        // still see the old value.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    // The end point is left unpainted but becomes the pen's place, so a line drawn on from here
    // paints it.
    pen_ = to;
    if (changed_)
        changed_();
}

void PixelCanvas::ellipse(Box box)
{
    // The ellipse fills its box: a pixel belongs to it when its centre lies inside. Each row is
    // one run of pixels, filled with the brush; its outline is every pixel of the ellipse beside
    // one outside it, to the left, the right, above or below.
    const int rows = box.bottom - box.top;
    if (rows <= 0 || box.right <= box.left)
        return;
    const double centreX = (box.left + box.right) / 2.0;
    const double centreY = (box.top + box.bottom) / 2.0;
    const double radiusX = (box.right - box.left) / 2.0;
    const double radiusY = rows / 2.0;
    // The run of row y, as [first, end); empty outside the box.
    const auto run = [&](int y) -> std::pair<int, int> {
        if (y < box.top || y >= box.bottom)
            return {0, 0};
        const double across = (y + 0.5 - centreY) / radiusY;
        // Rounding could push the difference just below zero, and the root would then not be a
        // number.
        const double half = radiusX * std::sqrt(std::max(0.0, 1 - across * across));
        // Pixel x is inside when |x + 0.5 - centreX| <= half.
        const int first = static_cast<int>(std::ceil(centreX - half - 0.5));
        // For the box 140, 80 to 160, 100, row 80 has a half width of about 3.12, which gives
        // first 147 and end 153: six pixels.
        const int end = static_cast<int>(std::floor(centreX + half - 0.5)) + 1;
        return first < end ? std::pair{first, end} : std::pair{0, 0};
    };
    const auto inside = [](std::pair<int, int> r, int x) { return x >= r.first && x < r.second; };
    for (int y = box.top; y < box.bottom; ++y) {
        const auto [first, end] = run(y);
        if (first == end)
            continue;
        const auto above = run(y - 1);
        const auto below = run(y + 1);
        for (int x = first; x < end; ++x) {
            // The top and bottom rows are all pen, as the run beyond them is empty.
            const bool edge = x == first || x == end - 1 || !inside(above, x) || !inside(below, x);
            plot(x, y, edge ? colours_.pen : colours_.surface);
        }
    }
    if (changed_)
        changed_();
}

void PixelCanvas::rectangle(Box box)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    span(box.left, box.right, box.top, colours_.pen);
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        plot(box.left, y, colours_.pen);
        span(box.left + 1, box.right - 1, y, colours_.surface);
        plot(box.right - 1, y, colours_.pen);
    }
    // In a box one row high the first span has already drawn this row.
    if (box.bottom - 1 > box.top)
        span(box.left, box.right, box.bottom - 1, colours_.pen);
    if (changed_)
        changed_();
}

void PixelCanvas::fill(Colour colour)
{
    for (std::size_t at = 0; at < pixels_.size(); at += 4) {
        pixels_[at] = colour.red;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.blue;
        pixels_[at + 3] = 0xff;
    }
    if (changed_)
        changed_();
}

void PixelCanvas::plot(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    span(x, x + 1, y, colour);
}

void PixelCanvas::span(int x, int end, int y, Colour colour)
{
    // Tested before the offset is worked out, where a negative row would turn into a huge unsigned
    // number.
    if (y < 0 || y >= height_)
        return;
    x = std::max(x, 0);
    end = std::min(end, width_);
    // Uses the clipped x, so the offset belongs to the first pixel written; if clipping leaves
    // nothing, the loop does not run and the offset goes unused.
    auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(std::max(x, 0))) * 4;
    for (; x < end; ++x, at += 4) {
        pixels_[at] = colour.red;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.blue;
        pixels_[at + 3] = 0xff;
    }
}

} // namespace hangman
