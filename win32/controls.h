#pragma once

// The window's class name and its controls' identifiers, with the field name of each, so that
// a program looking at the window from outside can tell the controls apart by name, and the
// form's layout.

#include <windows.h>

namespace controls {

inline constexpr wchar_t kWindowClass[] = L"TFHangman";
inline constexpr wchar_t kWindowTitle[] = L"Hangman";

// The controls' font at 96 pixels per inch; it scales with the pixel density.
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;

// The layout at 96 pixels per inch: the window's outer frame, and every control's place and
// size in the client area, in the form's order. The benchmarks' floor programs take theirs from
// here too.
inline constexpr POINT kWindowPosition{261, 200};
inline constexpr SIZE kWindowSize{571, 308};

constexpr RECT box(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

inline constexpr RECT kImHangman = box(280, 8, 265, 249);
inline constexpr RECT kLBEingabe = box(32, 200, 39, 13);
inline constexpr RECT kLbversuche = box(32, 136, 63, 13);
inline constexpr RECT kLbsuchwort = box(24, 16, 45, 13);
inline constexpr RECT kLbWort = box(24, 80, 3, 13);
inline constexpr RECT kEdeingabe = box(80, 200, 25, 21);
inline constexpr RECT kMaskEdSuchwort = box(24, 40, 185, 21);
inline constexpr RECT kBTOk = box(64, 88, 137, 33);

// In the form's order; the window creates them in another (tfhangman.cpp), which is their
// order on the screen's z-axis and so the order Tab goes through.
enum Id : int {
    ImHangman = 101,
    LBEingabe,
    Lbversuche,
    Lbsuchwort,
    LbWort,
    Edeingabe,
    MaskEdSuchwort,
    BTOk,
};

struct Named {
    int id;
    const wchar_t* name;
};

inline constexpr Named kNames[] = {
    {ImHangman, L"ImHangman"},   {LBEingabe, L"LBEingabe"}, {Lbversuche, L"Lbversuche"},
    {Lbsuchwort, L"Lbsuchwort"}, {LbWort, L"LbWort"},       {Edeingabe, L"Edeingabe"},
    {MaskEdSuchwort, L"MaskEdSuchwort"}, {BTOk, L"BTOk"},
};

} // namespace controls
