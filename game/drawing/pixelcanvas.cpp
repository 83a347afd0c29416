#include "pixelcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>

namespace hangman {
namespace {

// The most pixels a surface may have: a thousand times the figure's picture at twice its size,
// far beyond any screen. A larger size (whose byte count might even wrap round on a 32-bit
// target) is no surface at all, rather than an allocation that fails.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 28;

bool countable(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    return pixels <= kMostPixels && pixels <= std::numeric_limits<std::size_t>::max() / 4;
}

} // namespace

PixelCanvas::PixelCanvas(int width, int height, const SchemeColours& scheme, Changed changed)
    : width_(countable(width, height) ? width : 0)
    , height_(countable(width, height) ? height : 0)
    , pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)
    , scheme_(scheme)
    , colours_(figureColours(scheme_, brush_))
    , changed_(std::move(changed))
{
    fill(colours_.surface);
}

Colour PixelCanvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

bool PixelCanvas::renew(const SchemeColours& scheme)
{
    scheme_ = scheme;
    const FigureColours colours = figureColours(scheme_, brush_);
    if (colours == colours_)
        return false;
    colours_ = colours;
    fill(colours_.surface);
    return true;
}

bool PixelCanvas::resize(int width, int height)
{
    const int newWidth = countable(width, height) ? width : 0;
    const int newHeight = countable(width, height) ? height : 0;
    if (newWidth == width_ && newHeight == height_)
        return false;
    width_ = newWidth;
    height_ = newHeight;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    fill(colours_.surface);
    return true;
}

void PixelCanvas::setView(const View& view)
{
    view_.scale = view.scale > 0 && std::isfinite(view.scale) ? view.scale : 1;
    view_.penWidth = std::max(view.penWidth, 1);
    view_.originX = std::isfinite(view.originX) ? view.originX : 0;
    view_.originY = std::isfinite(view.originY) ? view.originY : 0;
    penBefore_ = (view_.penWidth - 1) / 2;
    penAfter_ = view_.penWidth / 2;
}

int PixelCanvas::device(int coordinate, double origin) const
{
    if (view_.scale == 1 && origin == 0)
        return coordinate;
    // Beyond any surface either way, the coordinate stays an int.
    const double scaled = std::clamp((coordinate - origin) * view_.scale, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max()));
    return static_cast<int>(std::llround(scaled));
}

void PixelCanvas::dab(int x, int y)
{
    // Called only where the square reaches onto the surface; span clips it to the surface.
    for (int row = y - penBefore_; row <= y + penAfter_; ++row)
        span(x - penBefore_, x + penAfter_ + 1, row, colours_.pen);
}

Box PixelCanvas::device(Box box) const
{
    return {device(box.left, view_.originX), device(box.top, view_.originY), device(box.right, view_.originX),
            device(box.bottom, view_.originY)};
}

void PixelCanvas::setBrush(Brush brush)
{
    brush_ = brush;
    colours_ = figureColours(scheme_, brush_);
}

void PixelCanvas::moveTo(Point to)
{
    pen_ = to;
}

void PixelCanvas::lineTo(Point target)
{
    // Bresenham's line from the pen up to the point, which is left out, in device pixels, with a
    // square of the pen's width at each of its pixels; in 64 bits, so that no pair of coordinates
    // overflows. A line whose squares miss the surface is not walked at all, and one that leaves
    // it is walked no further.
    const Point from{device(pen_.x, view_.originX), device(pen_.y, view_.originY)};
    const Point to{device(target.x, view_.originX), device(target.y, view_.originY)};
    const std::int64_t dx = std::abs(std::int64_t{to.x} - from.x);
    const std::int64_t dy = -std::abs(std::int64_t{to.y} - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    // The surface as far as a square centred beside it still reaches onto it.
    const std::int64_t left = -std::int64_t{penAfter_}, top = left;
    const std::int64_t right = std::int64_t{width_} + penBefore_, bottom = std::int64_t{height_} + penBefore_;
    const bool misses = std::max<std::int64_t>(from.x, to.x) < left || std::min<std::int64_t>(from.x, to.x) >= right
                        || std::max<std::int64_t>(from.y, to.y) < top || std::min<std::int64_t>(from.y, to.y) >= bottom;
    const auto gone = [&](std::int64_t x, std::int64_t y) {
        return (stepX > 0 ? x >= right : x < left) || (stepY > 0 ? y >= bottom : y < top);
    };
    std::int64_t error = dx + dy;
    for (std::int64_t x = from.x, y = from.y; !misses && (x != to.x || y != to.y) && !gone(x, y);) {
        if (x >= left && y >= top && x < right && y < bottom)
            dab(static_cast<int>(x), static_cast<int>(y));
        const std::int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    pen_ = target;
    if (misses)
        return tell({});
    tell(onBuffer(std::int64_t{std::min(from.x, to.x)} - penBefore_, std::int64_t{std::min(from.y, to.y)} - penBefore_,
                  std::int64_t{std::max(from.x, to.x)} + penAfter_ + 1, std::int64_t{std::max(from.y, to.y)} + penAfter_ + 1));
}

void PixelCanvas::ellipse(Box designBox)
{
    // The ellipse fills its box: a pixel belongs to it when its centre lies inside. Each row is
    // one run of pixels, filled with the brush; its outline is every pixel of the ellipse within
    // the pen's width of one outside it, to the left, the right, above or below.
    const Box box = device(designBox);
    if (box.bottom <= box.top || box.right <= box.left)
        return;
    // In double, so that no sum of coordinates overflows.
    const double centreX = (double(box.left) + box.right) / 2;
    const double centreY = (double(box.top) + box.bottom) / 2;
    const double radiusX = (double(box.right) - box.left) / 2;
    const double radiusY = (double(box.bottom) - box.top) / 2;
    // The run of row y, as [first, end); empty outside the box.
    using Run = std::pair<double, double>;
    const auto run = [&](double y) -> Run {
        if (y < box.top || y >= box.bottom)
            return {0, 0};
        const double across = (y + 0.5 - centreY) / radiusY;
        const double half = radiusX * std::sqrt(std::max(0.0, 1 - across * across));
        // Pixel x is inside when |x + 0.5 - centreX| <= half.
        const double first = std::ceil(centreX - half - 0.5);
        const double end = std::floor(centreX + half - 0.5) + 1;
        return first < end ? Run{first, end} : Run{0, 0};
    };
    const auto inside = [](Run r, double x) { return x >= r.first && x < r.second; };
    // Only the rows and columns of the surface are walked; the outline is found from the
    // whole runs all the same.
    const int top = std::max(box.top, 0);
    const int bottom = std::min(box.bottom, height_);
    std::vector<Run> near; // the rows within the pen's width above and below
    for (int y = top; y < bottom; ++y) {
        const Run here = run(y);
        if (here.first == here.second)
            continue;
        near.clear();
        for (int distance = 1; distance <= view_.penWidth; ++distance) {
            near.push_back(run(double(y) - distance));
            near.push_back(run(double(y) + distance));
        }
        const int first = static_cast<int>(std::max(here.first, 0.0));
        const int end = static_cast<int>(std::min(here.second, double(width_)));
        for (int x = first; x < end; ++x) {
            bool edge = x - here.first < view_.penWidth || here.second - 1 - x < view_.penWidth;
            for (std::size_t at = 0; !edge && at < near.size(); ++at)
                edge = !inside(near[at], x);
            plot(x, y, edge ? colours_.pen : colours_.surface);
        }
    }
    tell(onBuffer(box.left, box.top, box.right, box.bottom));
}

void PixelCanvas::rectangle(Box designBox)
{
    const Box box = device(designBox);
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    // The rows between the edges, only as far as the surface reaches.
    span(box.left, box.right, box.top, colours_.pen);
    const int first = std::max(box.top, -1) + 1;
    const int end = std::min(box.bottom - 1, height_);
    for (int y = first; y < end; ++y) {
        plot(box.left, y, colours_.pen);
        span(box.left + 1, box.right - 1, y, colours_.surface);
        plot(box.right - 1, y, colours_.pen);
    }
    if (box.bottom - 1 > box.top)
        span(box.left, box.right, box.bottom - 1, colours_.pen);
    tell(onBuffer(box.left, box.top, box.right, box.bottom));
}

Box PixelCanvas::onBuffer(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (left >= right || top >= bottom)
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

void PixelCanvas::tell(const Box& area) const
{
    if (changed_)
        changed_(area);
}

void PixelCanvas::fill(Colour colour)
{
    for (std::size_t at = 0; at < pixels_.size(); at += 4) {
        pixels_[at] = colour.red;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.blue;
        pixels_[at + 3] = 0xff;
    }
    tell({0, 0, width_, height_});
}

void PixelCanvas::plot(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    span(x, x + 1, y, colour);
}

void PixelCanvas::span(int x, int end, int y, Colour colour)
{
    if (y < 0 || y >= height_)
        return;
    x = std::max(x, 0);
    end = std::min(end, width_);
    auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(std::max(x, 0))) * 4;
    for (; x < end; ++x, at += 4) {
        pixels_[at] = colour.red;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.blue;
        pixels_[at + 3] = 0xff;
    }
}

} // namespace hangman
