#pragma once

// The colours the figure is drawn in, taken from the desk's colour scheme. The first surface is
// an edit box's background with its text colour, as a blank sheet; from the first clearing on
// the surface is the window's own colour with the text drawn on it. In the standard scheme these
// are white, black, the button face and black. Where a scheme's own pair is too faint for a line
// to be seen (dark and high-contrast schemes pair colours for text, not always for both of
// these), the pen is black or white instead, whichever stands out more.

#include "canvas.h"

#include <cstdint>

namespace hangman {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

// The scheme's colours for the roles the figure takes its own from.
struct SchemeColours {
    Colour editBackground; // white in the standard scheme
    Colour editText;
    Colour buttonFace; // the window's own colour
    Colour buttonText;
    friend bool operator==(const SchemeColours&, const SchemeColours&) = default;
};

struct FigureColours {
    Colour surface; // the brush, and what a clearing or a new surface is filled with
    Colour pen;
    friend bool operator==(const FigureColours&, const FigureColours&) = default;
};

// The least contrast at which a line of one pixel counts as seen: WCAG 2's for graphics.
inline constexpr double kLeastStrokeContrast = 3.0;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(Colour one, Colour other);

// The surface that goes with a brush, and the pen for strokes on it.
FigureColours figureColours(const SchemeColours& scheme, Brush brush);

} // namespace hangman
