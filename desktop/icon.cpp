// Writes the program's icon as SVG: the complete gallows figure, stroke for stroke from the
// table the window draws from, so the icon cannot drift away from the game's picture.

#include "gallows.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// In table units. The game draws one-pixel lines; an icon shown at 48 pixels needs them far
// thicker to stay visible.
constexpr int kLineWidth = 9;
constexpr int kMargin = 24;
constexpr const char* kBackground = "#efefef"; // the window colour the figure is drawn on

struct Bounds {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();

    void include(hangman::Point point)
    {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
};

std::string gallowsSvg()
{
    Bounds bounds;
    for (const hangman::Stroke& stroke : hangman::kStrokes) {
        bounds.include(stroke.from);
        bounds.include(stroke.to);
    }
    // Icon themes expect a square picture; the figure sits in the middle of one.
    const int side = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top) + 2 * kMargin;
    const int originX = (bounds.left + bounds.right - side) / 2;
    const int originY = (bounds.top + bounds.bottom - side) / 2;

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << side
        << "\" height=\"" << side << "\" viewBox=\"" << originX << ' ' << originY << ' ' << side
        << ' ' << side << "\">\n"
        << "  <rect x=\"" << originX << "\" y=\"" << originY << "\" width=\"" << side
        << "\" height=\"" << side << "\" rx=\"" << side / 8 << "\" fill=\"" << kBackground
        << "\"/>\n"
        << "  <g stroke=\"#000000\" stroke-width=\"" << kLineWidth
        << "\" stroke-linecap=\"round\" fill=\"" << kBackground << "\">\n";
    // In the order a lost round draws them, the first miss first; each keeps its table index.
    for (std::size_t left = hangman::kStrokes.size(); left-- > 0;) {
        const hangman::Stroke& stroke = hangman::kStrokes[left];
        switch (stroke.shape) {
        case hangman::Stroke::Shape::Line:
            svg << "    <line id=\"stroke-" << left << "\" x1=\"" << stroke.from.x << "\" y1=\""
                << stroke.from.y << "\" x2=\"" << stroke.to.x << "\" y2=\"" << stroke.to.y
                << "\"/>\n";
            break;
        case hangman::Stroke::Shape::Ellipse: {
            // The table gives the ellipse's box; half-units keep odd sizes exact.
            const double width = stroke.to.x - stroke.from.x;
            const double height = stroke.to.y - stroke.from.y;
            svg << "    <ellipse id=\"stroke-" << left << "\" cx=\"" << stroke.from.x + width / 2
                << "\" cy=\"" << stroke.from.y + height / 2 << "\" rx=\"" << width / 2
                << "\" ry=\"" << height / 2 << "\"/>\n";
            break;
        }
        }
    }
    svg << "  </g>\n</svg>\n";
    return svg.str();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: hangman_icon OUTPUT.svg\n";
        return EXIT_FAILURE;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << gallowsSvg();
    out.close();
    if (!out) {
        std::cerr << "hangman_icon: cannot write " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
