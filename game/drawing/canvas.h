#pragma once

// The few drawing operations the gallows figure needs, in the manner of a classic desktop
// canvas: one pen position, lines that leave out their end point, and closed shapes whose
// boxes exclude their right and bottom edges. Pen and brush keep their state between calls.

namespace hangman {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left and top are inside the box, right and bottom just outside it.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// The two brushes, named for their colours in the standard scheme; in any scheme the first is
// an edit box's background and the second the window's own (figurecolours.h).
enum class Brush {
    White,      // the first surface's, until the first clearing
    ButtonFace, // the window's own background colour, from the first clearing on
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setBrush(Brush brush) = 0;
    virtual void moveTo(Point to) = 0;
    // Draws from the pen position to `to`, without painting `to`, and leaves the pen there.
    virtual void lineTo(Point to) = 0;
    // Outlined with the pen and filled with the brush.
    virtual void ellipse(Box box) = 0;
    virtual void rectangle(Box box) = 0;

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};

} // namespace hangman
