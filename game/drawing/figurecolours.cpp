/*
 * Picks a surface and pen colour for each brush from the desk's scheme, and replaces the scheme's
 * text colour where its contrast with the surface is too low.
 */
#include "figurecolours.h"

#include <algorithm>
#include <cmath>

namespace hangman {
namespace {

// Relative luminance: each sRGB channel made linear, weighted by how bright the eye sees it.
double luminance(Colour colour)
{
    const auto linear = [](std::uint8_t channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

Colour strokeColour(Colour surface, Colour preferred)
{
    if (contrastRatio(surface, preferred) >= kLeastStrokeContrast)
        return preferred;
    // A tie goes to black. On mid grey (128 in each channel) black reaches about 5.3 and white
    // about 3.9, so the pen is black.
    return contrastRatio(surface, kBlack) >= contrastRatio(surface, kWhite) ? kBlack : kWhite;
}

} // namespace

double contrastRatio(Colour one, Colour other)
{
    const double first = luminance(one);
    const double second = luminance(other);
    // Larger over smaller, so the arguments may come in either order; the 0.05 keeps the divisor
    // above zero for black.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

FigureColours figureColours(const SchemeColours& scheme, Brush brush)
{
    if (brush == Brush::White)
        return {scheme.editBackground, strokeColour(scheme.editBackground, scheme.editText)};
    return {scheme.buttonFace, strokeColour(scheme.buttonFace, scheme.buttonText)};
}

} // namespace hangman
