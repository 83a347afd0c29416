// Writes the Windows edition's icon file: the complete gallows figure, stroke for stroke from
// the table the window draws from, at the sizes Windows shows a program's icon in. Built with
// the build machine's own compiler and run while the Windows program is being built.

#include "gallows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64};
// In table units, as the desktop icon: the one-pixel lines of the game would vanish.
constexpr double kLineWidth = 9;
constexpr double kMinimumLinePixels = 1.4;
constexpr int kMargin = 24;
constexpr int kSamples = 4; // per pixel and axis, for smooth edges
constexpr std::uint8_t kBackground = 0xEF; // the window colour the figure is drawn on

struct Square {
    double left = 0;
    double top = 0;
    double side = 0;
};

// The figure's bounds in the middle of a square, as the desktop icon frames it.
Square frame()
{
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const hangman::Stroke& stroke : hangman::kStrokes)
        for (const hangman::Point point : {stroke.from, stroke.to}) {
            left = std::min(left, point.x);
            top = std::min(top, point.y);
            right = std::max(right, point.x);
            bottom = std::max(bottom, point.y);
        }
    const int side = std::max(right - left, bottom - top) + 2 * kMargin;
    return {(left + right - side) / 2.0, (top + bottom - side) / 2.0, double(side)};
}

double segmentDistance(double x, double y, hangman::Point from, hangman::Point to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (from.x + t * dx), y - (from.y + t * dy));
}

bool onStroke(double x, double y, double halfWidth)
{
    for (const hangman::Stroke& stroke : hangman::kStrokes) {
        if (stroke.shape == hangman::Stroke::Shape::Line) {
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

// A rounded square of the window colour with the figure on it, in BGRA rows from the bottom up
// as an icon's bitmap holds them.
std::vector<std::uint8_t> draw(int size)
{
    const Square square = frame();
    const double unit = square.side / size;
    const double halfWidth = std::max(kLineWidth, kMinimumLinePixels * unit) / 2;
    const double corner = square.side / 8;
    std::vector<std::uint8_t> pixels;
    for (int row = size - 1; row >= 0; --row)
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

void put16(std::string& out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, unsigned value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image of the icon file: a bitmap header, the colour rows and the transparency mask.
std::string image(int size)
{
    const std::vector<std::uint8_t> pixels = draw(size);
    const int maskRow = (size + 31) / 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, unsigned(size));
    put32(out, unsigned(2 * size)); // the colour rows and the mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, unsigned(pixels.size() + std::size_t(maskRow * size)));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    out.append(pixels.begin(), pixels.end());
    for (int row = 0; row < size; ++row) {
        std::string bits(std::size_t(maskRow), '\0');
        for (int column = 0; column < size; ++column)
            if (pixels[std::size_t(4 * (row * size + column) + 3)] == 0)
                bits[std::size_t(column / 8)] = char(bits[std::size_t(column / 8)] | (0x80 >> (column % 8)));
        out += bits;
    }
    return out;
}

std::string iconFile()
{
    constexpr unsigned count = sizeof(kSizes) / sizeof(kSizes[0]);
    std::string header, images;
    put16(header, 0);
    put16(header, 1); // an icon, not a cursor
    put16(header, count);
    unsigned offset = 6 + 16 * count;
    for (const int size : kSizes) {
        const std::string one = image(size);
        header += char(size);
        header += char(size);
        header += '\0'; // no palette
        header += '\0';
        put16(header, 1);
        put16(header, 32);
        put32(header, unsigned(one.size()));
        put32(header, offset);
        offset += unsigned(one.size());
        images += one;
    }
    return header + images;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: makeicon OUTPUT.ico\n";
        return EXIT_FAILURE;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << iconFile();
    out.close();
    if (!out) {
        std::cerr << "makeicon: cannot write " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
