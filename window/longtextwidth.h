#pragma once

// The width of a very long single line of text from its characters' advances, without laying the
// whole text out. Showing a long pattern costs one layout of the whole text when the label paints
// it; sizing the label to the text with a layout of its own would cost a second. Past
// kLongTextLength characters the end of the line lies tens of thousands of pixels to the right,
// beyond any screen, so where kerning would make the sum differ from the laid-out width by a few
// pixels nobody can see it; the faces the game uses have no kerning, and there it is exact.

#include <QString>

#include <optional>

class QFontMetricsF;

inline constexpr qsizetype kLongTextLength = 10'000;

// The width in whole pixels, rounded up; nothing for text that is short or that needs the full
// layout to be measured (control characters such as tabs and line breaks, surrogate pairs,
// combining marks, right-to-left characters).
std::optional<int> longTextWidth(const QFontMetricsF& metrics, const QString& text);
