// Writes the program's icon as SVG: the complete gallows figure, stroke for stroke from the
// table the window draws from, framed as every other form of the icon (iconpicture.h), so the
// icon cannot drift away from the game's picture.

#include "iconpicture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// A grey of the given level as SVG writes a colour.
std::string hexColour(std::uint8_t level)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", level, level, level);
    return text;
}

std::string gallowsSvg()
{
    using hangman::icon::kBackground;
    const hangman::icon::Square square = hangman::icon::frame(hangman::icon::Shape::Rounded);
    const double originX = square.left, originY = square.top, side = square.side;
    const std::string background = hexColour(kBackground);

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << side
        << "\" height=\"" << side << "\" viewBox=\"" << originX << ' ' << originY << ' ' << side
        << ' ' << side << "\">\n"
        << "  <rect x=\"" << originX << "\" y=\"" << originY << "\" width=\"" << side
        << "\" height=\"" << side << "\" rx=\"" << square.corner << "\" fill=\"" << background
        << "\"/>\n"
        << "  <g stroke=\"#000000\" stroke-width=\"" << hangman::icon::kLineWidth
        << "\" stroke-linecap=\"round\" fill=\"" << background << "\">\n";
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
