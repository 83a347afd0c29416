#pragma once

// The gallows figure: one stroke for each miss, drawn on top of what is already there, and the
// clearing between rounds.

#include "canvas.h"

#include <array>
#include <cstdint>

namespace hangman {

struct Stroke {
    enum class Shape { Line, Ellipse };
    Shape shape = Shape::Line;
    Point from; // a line's start, or the ellipse box's top left
    Point to;   // a line's end, or the ellipse box's exclusive bottom right
};

// Indexed by the tries left after the miss, so the first miss (10 left) draws kStrokes[10]
// and the eleventh (none left) draws kStrokes[0].
inline constexpr std::array<Stroke, 11> kStrokes = {{
    {Stroke::Shape::Line, {150, 170}, {180, 200}},    // 0: right leg, the round is lost
    {Stroke::Shape::Line, {150, 170}, {120, 200}},    // 1: left leg
    {Stroke::Shape::Line, {150, 120}, {180, 100}},    // 2: right arm
    {Stroke::Shape::Line, {150, 120}, {120, 100}},    // 3: left arm
    {Stroke::Shape::Line, {150, 100}, {150, 170}},    // 4: body
    {Stroke::Shape::Ellipse, {140, 80}, {160, 100}},  // 5: head
    {Stroke::Shape::Line, {150, 50}, {150, 80}},      // 6: rope
    {Stroke::Shape::Line, {60, 100}, {110, 50}},      // 7: brace
    {Stroke::Shape::Line, {60, 50}, {150, 50}},       // 8: cross beam
    {Stroke::Shape::Line, {60, 300}, {60, 50}},       // 9: upright post
    {Stroke::Shape::Line, {30, 300}, {160, 300}},     // 10: ground
}};

// Draws the stroke for the tries left; any other value draws nothing.
void drawStroke(Canvas& canvas, std::int32_t versuche);

// Draws the strokes of every miss of a round so far, the first miss's first, for a figure made
// anew on a surface of other colours.
void drawStrokesSoFar(Canvas& canvas, std::int32_t versuche);

// The smallest box that holds every stroke's points (its right and bottom edges inside it too).
constexpr Box strokesBounds()
{
    Box bounds{kStrokes[0].from.x, kStrokes[0].from.y, kStrokes[0].from.x, kStrokes[0].from.y};
    for (const Stroke& stroke : kStrokes)
        for (const Point& point : {stroke.from, stroke.to}) {
            bounds.left = point.x < bounds.left ? point.x : bounds.left;
            bounds.top = point.y < bounds.top ? point.y : bounds.top;
            bounds.right = point.x > bounds.right ? point.x : bounds.right;
            bounds.bottom = point.y > bounds.bottom ? point.y : bounds.bottom;
        }
    return bounds;
}

// Fills the area of the figure's coordinates with the button face colour, the outline lying
// just outside it on every side; the second form is a surface of the given size from 0, 0.
void clearFigure(Canvas& canvas, const Box& area);
void clearFigure(Canvas& canvas, int width, int height);

} // namespace hangman
