#pragma once

// The game's one window on the Windows API: a secret word is typed into the password box and
// confirmed, then guessed one character at a time in the guess box while the figure grows with
// every miss.

#include "figureimage.h"

#include <windows.h>

#include <cstdint>
#include <string>

class TFHangman {
public:
    static bool registerClass(HINSTANCE instance);

    TFHangman() = default;
    TFHangman(const TFHangman&) = delete;
    TFHangman& operator=(const TFHangman&) = delete;

    // Creates the window with its controls and shows it; nothing when that fails.
    HWND create(HINSTANCE instance, int show);

    // Click on OK, or Enter in the secret-word box: starts a round on the word typed.
    void BTOkClick();
    // Key press in the secret-word box.
    void MaskEdSuchwortKeyDown(WORD key);
    // Key press in the guess box: empties it, or leaves a blank there for Enter, before the box
    // takes the key's character.
    void EdeingabeKeyDown(WORD key);
    // Key release in the guess box: the character the box holds is the guess.
    void EdeingabeKeyUp(WORD key);
    // Back to word entry after a round is won or lost.
    void neustart();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    HWND createControl(const wchar_t* kind, const wchar_t* text, DWORD style, int id, RECT box);
    int scaled(int designPixels) const;
    void showText(HWND label, const std::wstring& text);
    void showMessage(const std::wstring& text);
    void moveFocus(bool backwards);
    void rememberFocus(HWND control);
    void restoreFocus();

    HWND window_ = nullptr;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT font_ = nullptr;
    WNDPROC editProcedure_ = nullptr;
    HWND rememberedFocus_ = nullptr;

    FigureImage ImHangman;
    HWND LBEingabe = nullptr;
    HWND Lbversuche = nullptr;
    HWND Lbsuchwort = nullptr;
    HWND LbWort = nullptr;
    HWND Edeingabe = nullptr;
    HWND MaskEdSuchwort = nullptr;
    HWND BTOk = nullptr;

    std::string suchwort;
    std::int32_t treffer = 0;
    std::int32_t versuche = 0;
};
