/*
 * Draws the figure's strokes from the table and clears it between rounds, reaching the surface
 * only through Canvas calls.
 */
#include "gallows.h"

#include <algorithm>

namespace hangman {

void drawStroke(Canvas& canvas, std::int32_t versuche)
{
    if (versuche < 0 || static_cast<std::size_t>(versuche) >= kStrokes.size())
        return;
    const Stroke& stroke = kStrokes[static_cast<std::size_t>(versuche)];
    switch (stroke.shape) {
    case Stroke::Shape::Line:
        canvas.moveTo(stroke.from);
        canvas.lineTo(stroke.to);
        break;
    case Stroke::Shape::Ellipse:
        canvas.ellipse({stroke.from.x, stroke.from.y, stroke.to.x, stroke.to.y});
        break;
    }
}

void drawStrokesSoFar(Canvas& canvas, std::int32_t versuche)
{
    // Counts down because a higher index is an earlier miss: with 8 tries left it draws 10, 9 and
    // 8.
    for (auto left = static_cast<std::int32_t>(kStrokes.size()) - 1; left >= std::max(versuche, 0); --left)
        drawStroke(canvas, left);
}

void clearFigure(Canvas& canvas, const Box& area)
{
    // Set before the rectangle, which is filled with the current brush; it stays set for later
    // drawing.
    canvas.setBrush(Brush::ButtonFace);
    canvas.rectangle({area.left - 1, area.top - 1, area.right + 1, area.bottom + 1});
}

void clearFigure(Canvas& canvas, int width, int height)
{
    clearFigure(canvas, {0, 0, width, height});
}

} // namespace hangman
