#include "iconpicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hangman::icon {

namespace {

constexpr int kMargin = 24; // around the figure on the rounded square, in table units
// A platform that cuts its own shape out of the picture keeps only the circle in its middle
// whose diameter is this part of the side.
constexpr double kSafeCircle = 0.8;
// Below about 48 pixels the table's line width would be thinner than this many pixels.
constexpr double kMinimumLinePixels = 1.4;
constexpr int kSamples = 4; // per pixel and axis, for smooth edges

double segmentDistance(double x, double y, Point from, Point to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (from.x + t * dx), y - (from.y + t * dy));
}

bool onStroke(double x, double y, double halfWidth)
{
    for (const Stroke& stroke : kStrokes) {
        if (stroke.shape == Stroke::Shape::Line) {
            if (segmentDistance(x, y, stroke.from, stroke.to) <= halfWidth)
                return true;
            continue;
        }
        const double cx = (stroke.from.x + stroke.to.x) / 2.0, cy = (stroke.from.y + stroke.to.y) / 2.0;
        const double radius = (stroke.to.x - stroke.from.x) / 2.0;
        if (std::abs(std::hypot(x - cx, y - cy) - radius) <= halfWidth)
            return true;
    }
    return false;
}

} // namespace

Square frame(Shape shape)
{
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const Stroke& stroke : kStrokes)
        for (const Point point : {stroke.from, stroke.to}) {
            left = std::min(left, point.x);
            top = std::min(top, point.y);
            right = std::max(right, point.x);
            bottom = std::max(bottom, point.y);
        }
    // Icon themes expect a square picture; the figure sits in the middle of one.
    const double centreX = (left + right) / 2.0, centreY = (top + bottom) / 2.0;
    if (shape == Shape::Full) {
        // The figure's bounds, lines and all, reach no corner of the safe circle.
        const double reach = std::hypot(right - left, bottom - top) / 2 + kLineWidth / 2.0;
        const double side = std::ceil(2 * reach / kSafeCircle);
        return {centreX - side / 2, centreY - side / 2, side, 0};
    }
    const double side = std::max(right - left, bottom - top) + 2 * kMargin;
    return {centreX - side / 2, centreY - side / 2, side, side / 8};
}

std::vector<std::uint8_t> draw(int size, Shape shape)
{
    const Square square = frame(shape);
    const double unit = square.side / size;
    const double halfWidth = std::max<double>(kLineWidth, kMinimumLinePixels * unit) / 2;
    const double corner = square.corner;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(4 * size * size));
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            int inside = 0, ink = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double u = (column + (sx + 0.5) / kSamples) * unit;
                    const double v = (row + (sy + 0.5) / kSamples) * unit;
                    const double cx = std::clamp(u, corner, square.side - corner);
                    const double cy = std::clamp(v, corner, square.side - corner);
                    if (std::hypot(u - cx, v - cy) > corner)
                        continue;
                    ++inside;
                    ink += onStroke(square.left + u, square.top + v, halfWidth);
                }
            const int all = kSamples * kSamples;
            const auto shade = static_cast<std::uint8_t>(inside ? kBackground - kBackground * ink / inside : 0);
            pixels.insert(pixels.end(), {shade, shade, shade, static_cast<std::uint8_t>(255 * inside / all)});
        }
    return pixels;
}

} // namespace hangman::icon
