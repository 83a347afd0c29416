// The figure fitted to pictures of a phone's and a tablet's sizes: drawn whole, centred, as
// large as the picture holds it, with strokes of the pen's width, and cleared whole.

#include "check.h"
#include "figurefit.h"
#include "gallows.h"
#include "pixelcanvas.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

using namespace hangman;

namespace {

constexpr SchemeColours kScheme{{255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 0, 0}};

// The box of the pixels in the pen's colour, as left, top, right and bottom (exclusive).
Box penPixels(const PixelCanvas& canvas, Colour pen)
{
    Box box{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == pen)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box;
}

// The run of pen pixels down from a row's pixel: the thickness of a line that crosses it.
int thicknessDown(const PixelCanvas& canvas, int x, int y, Colour pen)
{
    int rows = 0;
    while (canvas.pixel(x, y + rows) == pen)
        ++rows;
    return rows;
}

} // namespace

TEST_CASE(theFigureFillsPicturesOfEverySize)
{
    struct Picture {
        const char* name;
        int width, height;
        int thinnestPen;
    };
    // In device pixels: the pictures a phone (3 to a CSS pixel) and a tablet (2) give it.
    const Picture table[] = {
        {"a phone upright", 1032, 870, 6},
        {"a phone on its side", 630, 1032, 6},
        {"a tablet", 1560, 1500, 4},
        {"a narrow window at one pixel", 296, 260, 2},
        {"a wide, low picture", 2000, 300, 2},
    };
    const Colour pen = figureColours(kScheme, Brush::ButtonFace).pen;
    const Colour surface = figureColours(kScheme, Brush::ButtonFace).surface;
    for (const Picture& picture : table) {
        const checks::Row row(picture.name);
        const FittedFigure fitted = fittedFigure(picture.width, picture.height, picture.thinnestPen);
        PixelCanvas canvas(picture.width, picture.height, kScheme);
        canvas.setView(fitted.view);
        clearFigure(canvas, fitted.area);
        drawStrokesSoFar(canvas, 0);
        const Box drawn = penPixels(canvas, pen);
        // Whole, with room on every side, and centred.
        CHECK(drawn.left > 0 && drawn.top > 0 && drawn.right < picture.width && drawn.bottom < picture.height);
        CHECK(std::abs((drawn.left + drawn.right) - picture.width) <= fitted.view.penWidth + 2);
        CHECK(std::abs((drawn.top + drawn.bottom) - picture.height) <= fitted.view.penWidth + 2);
        // As large as it fits: one side of it nearly fills the picture.
        const double across = double(drawn.right - drawn.left) / picture.width;
        const double down = double(drawn.bottom - drawn.top) / picture.height;
        CHECK(std::max(across, down) > 0.85);
        // The pen: as the scale makes it, and never under the thinnest.
        CHECK(fitted.view.penWidth >= picture.thinnestPen);
        CHECK(fitted.view.penWidth >= int(fitted.view.scale));
        // The ground is the pen's width thick, halfway along it.
        const int groundX = (drawn.left + drawn.right) / 2;
        int groundY = drawn.bottom - 1;
        while (canvas.pixel(groundX, groundY - 1) == pen)
            --groundY;
        CHECK_EQUAL(thicknessDown(canvas, groundX, groundY, pen), fitted.view.penWidth);
        // The clearing between rounds reaches every pixel.
        clearFigure(canvas, fitted.area);
        CHECK(penPixels(canvas, pen).right == 0);
        CHECK(canvas.pixel(0, 0) == surface && canvas.pixel(picture.width - 1, picture.height - 1) == surface);
    }
}

TEST_CASE(aPictureWithoutPixelsGivesAnEmptyArea)
{
    for (const auto& [width, height] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{-5, -5}}) {
        const FittedFigure fitted = fittedFigure(width, height, 2);
        CHECK(fitted.area == Box{});
        CHECK(fitted.view.scale > 0);
    }
}
