#include "figurefit.h"

#include "gallows.h"

#include <algorithm>
#include <cmath>

namespace hangman {
namespace {

// The room kept free round the strokes on every side, in the figure's coordinates, so that the
// figure does not touch the picture's edges.
constexpr double kMargin = 10;

} // namespace

FittedFigure fittedFigure(int width, int height, int thinnestPen)
{
    constexpr Box bounds = strokesBounds();
    const double figureWidth = bounds.right - bounds.left + 2 * kMargin;
    const double figureHeight = bounds.bottom - bounds.top + 2 * kMargin;
    if (width <= 0 || height <= 0)
        return {{}, {0, 0, 0, 0}};
    const auto scaleFor = [&](int pen) { return std::min((width - pen) / figureWidth, (height - pen) / figureHeight); };
    // The pen depends on the scale, and the scale leaves room for the pen's half past the ends.
    const int pen = std::max({static_cast<int>(std::lround(scaleFor(0))), thinnestPen, 1});
    const double scale = std::max(scaleFor(pen), 1e-3);
    // The centre of the strokes at the centre of the picture.
    const double originX = (bounds.left + bounds.right) / 2.0 - width / (2 * scale);
    const double originY = (bounds.top + bounds.bottom) / 2.0 - height / (2 * scale);
    const Box area{static_cast<int>(std::floor(originX)), static_cast<int>(std::floor(originY)),
                   static_cast<int>(std::ceil(originX + width / scale)), static_cast<int>(std::ceil(originY + height / scale))};
    return {{scale, pen, originX, originY}, area};
}

} // namespace hangman
