/*
 * Checks which surface and pen the figure gets from a colour scheme, and the contrast measure
 * behind that choice. Each scheme is tried with the white brush, which draws on the edit box's
 * pair of colours, and with the button face brush, which draws on the button's pair. Where a pair
 * is too faint, the surface stays and the pen turns black or white.
 */
#include "check.h"
#include "figurecolours.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace hangman;

namespace {

std::string hex(Colour colour)
{
    // Room for the hash sign, six digits and the closing NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

constexpr Colour grey(std::uint8_t level)
{
    return {level, level, level};
}

struct Scheme {
    const char* name;
    // In the order edit background, edit text, button face, button text.
    SchemeColours colours;
    // Surface and pen on the first surface, then after a clearing.
    Colour firstSurface, firstPen, clearedSurface, clearedPen;
};

} // namespace

TEST_CASE(colourPerScheme)
{
    constexpr Colour yellow{255, 255, 0};
    // For grey 128, black has a contrast of about 5.3 and white about 3.9, so the pen turns black.
    // For the face of grey 50, black reaches only about 1.6 and white about 12.8, so it turns
    // white.
    const std::vector<Scheme> table = {
        // The standard schemes keep the figure as it always was: black on white, then on the face.
        {"Windows standard", {kWhite, kBlack, grey(240), kBlack}, kWhite, kBlack, grey(240), kBlack},
        {"Wine standard", {kWhite, kBlack, grey(192), kBlack}, kWhite, kBlack, grey(192), kBlack},
        {"Qt light", {kWhite, kBlack, grey(239), kBlack}, kWhite, kBlack, grey(239), kBlack},
        {"dark desk", {grey(45), grey(255), grey(50), grey(238)}, grey(45), grey(255), grey(50), grey(238)},
        {"High Contrast Black", {kBlack, kWhite, kBlack, kWhite}, kBlack, kWhite, kBlack, kWhite},
        {"High Contrast #1", {kBlack, yellow, kBlack, yellow}, kBlack, yellow, kBlack, yellow},
        {"High Contrast White", {kWhite, kBlack, kWhite, kBlack}, kWhite, kBlack, kWhite, kBlack},
        // A scheme whose pairs are too faint: the pen stands out in black or white.
        {"faint light, faint dark", {kWhite, grey(221), grey(64), grey(80)}, kWhite, kBlack, grey(64), kWhite},
        {"mid grey, black stands out more", {grey(128), grey(144), grey(128), grey(112)}, grey(128), kBlack, grey(128),
         kBlack},
        {"the light pen on a dark face", {kWhite, kBlack, grey(50), kBlack}, kWhite, kBlack, grey(50), kWhite},
    };
    for (const Scheme& scheme : table) {
        const checks::Row row(scheme.name);
        const FigureColours first = figureColours(scheme.colours, Brush::White);
        CHECK_EQUAL(hex(first.surface), hex(scheme.firstSurface));
        CHECK_EQUAL(hex(first.pen), hex(scheme.firstPen));
        const FigureColours cleared = figureColours(scheme.colours, Brush::ButtonFace);
        CHECK_EQUAL(hex(cleared.surface), hex(scheme.clearedSurface));
        CHECK_EQUAL(hex(cleared.pen), hex(scheme.clearedPen));
        // Holds for each row, whether the scheme's own pen was kept or replaced.
        for (const FigureColours& colours : {first, cleared})
            CHECK(contrastRatio(colours.surface, colours.pen) >= kLeastStrokeContrast);
    }
}

TEST_CASE(contrastRatios)
{
    struct Pair {
        const char* name;
        Colour one, other;
        double ratio;
    };
    // Black and white stand in both orders, since the ratio must not depend on which colour comes
    // first.
    const std::vector<Pair> table = {
        {"black on white", kBlack, kWhite, 21.0},
        {"white on black", kWhite, kBlack, 21.0},
        {"the same colour", grey(128), grey(128), 1.0},
        {"grey 119 on white", grey(119), kWhite, 4.48},
        {"yellow on black", {255, 255, 0}, kBlack, 19.56},
        {"the standard face on black", grey(240), kBlack, 18.43},
        {"pure red on white", {255, 0, 0}, kWhite, 4.00},
    };
    for (const Pair& pair : table) {
        const checks::Row row(pair.name);
        // The expected ratios are rounded to two decimals: 19.56 stands for about 19.556.
        CHECK(std::abs(contrastRatio(pair.one, pair.other) - pair.ratio) < 0.01);
    }
}
