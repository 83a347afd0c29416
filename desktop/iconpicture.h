#pragma once

// The program's icon as a picture: the complete gallows figure from the stroke table, with
// lines far thicker than the game's one pixel (an icon is shown small), on a square of the
// window colour. The SVG icon, the Windows icon and the browser edition's icons are all framed
// and drawn here, so that none of them can drift from the game's picture or from each other.
// Built with the build machine's own compiler, as part of the icon tools.

#include "gallows.h"

#include <cstdint>
#include <vector>

namespace hangman::icon {

// In table units.
inline constexpr int kLineWidth = 9;
inline constexpr std::uint8_t kBackground = 0xEF; // the window colour the figure is drawn on

enum class Shape {
    // A square with rounded corners, transparent outside them: the icon as a desktop or a
    // browser tab shows it.
    Rounded,
    // The whole square opaque, the figure inside the middle circle of four fifths of its side:
    // for platforms that cut their own shape out of the picture (a phone's home screen).
    Full,
};

// The square the figure is framed in, in table units, and the radius of its corners.
struct Square {
    double left = 0;
    double top = 0;
    double side = 0;
    double corner = 0;
};

Square frame(Shape shape);

// The icon at size x size pixels: red, green, blue and alpha (not premultiplied), row after row
// from the top.
std::vector<std::uint8_t> draw(int size, Shape shape);

} // namespace hangman::icon
