#pragma once

// The window's class name and its controls' identifiers, with the field name of each, so that
// a program looking at the window from outside can tell the controls apart by name.

namespace controls {

inline constexpr wchar_t kWindowClass[] = L"TFHangman";
inline constexpr wchar_t kWindowTitle[] = L"Hangman";

// The controls' font at 96 pixels per inch; it scales with the pixel density.
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;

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
