#pragma once

// The game's one window on the Windows API: a secret word is typed into the password box and
// confirmed, then guessed one character at a time in the guess box while the figure grows with
// every miss.

#include "figureimage.h"
#include "gamecontrols.h"
#include "gamesteps.h"
#include "liveregions.h"
#include "playalone.h"

#include <windows.h>

#include <optional>
#include <string>

// The handlers hand their events to the game's steps (steps/), which are the same for every
// edition; this class gives the steps its controls.
class TFHangman final : private hangman::GameControls {
public:
    static bool registerClass(HINSTANCE instance);

    TFHangman();
    TFHangman(const TFHangman&) = delete;
    TFHangman& operator=(const TFHangman&) = delete;

    // Creates the window with its controls and shows it; nothing when that fails. With `alone`,
    // the game is played alone with its words, from the first round on.
    HWND create(HINSTANCE instance, int show, hangman::WordPicker* alone = nullptr);
    // Alone with a sampled list: reads it whole on a thread of its own while the game plays, and
    // takes its words over; a list that turns out bad is reported as at the start, and the game
    // ends with status 1.
    void checkWholeList(const std::wstring& file);

    // Click on OK, or Enter in the secret-word box: starts a round on the word typed.
    void BTOkClick();
    // Key press in the secret-word box.
    void MaskEdSuchwortKeyDown(WORD key);
    // Key press in the guess box: empties it, or leaves a blank there for Enter, before the box
    // takes the key's character.
    void EdeingabeKeyDown(WORD key);
    // Key release in the guess box: the character the box holds is the guess.
    void EdeingabeKeyUp();
    // Back to word entry after a round is won or lost.
    void neustart();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void createRoundControls(); // once, at the first of the round's needs
    void subclassBox(HWND box);
    HWND createControl(const wchar_t* kind, const wchar_t* text, DWORD style, int id, RECT box);
    int scaled(int designPixels) const;
    HWND control(hangman::Control control) const;
    void showText(HWND label, const std::wstring& text);

    std::u16string text(hangman::Control control) const override;
    void setText(hangman::Control control, std::u16string_view text) override;
    void setVisible(hangman::Control control, bool visible) override;
    void focus(hangman::Control control) override;
    void clickOk() override;
    void showMessage(std::u16string_view text) override;
    hangman::Canvas& figure() override;
    hangman::Box figureArea() const override;
    bool renewFigure() override;
    void stateChanged() override;
    void moveFocus(bool backwards);
    void rememberFocus(HWND control);
    void restoreFocus();

    HWND window_ = nullptr;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT font_ = nullptr;
    HDC textMeasure_ = nullptr; // with font_ selected
    HGDIOBJ textMeasureFont_ = nullptr; // the one it came with, put back before it goes
    int textHeight_ = 0;        // of a line in font_
    WNDPROC editProcedure_ = nullptr;
    HWND rememberedFocus_ = nullptr;
    bool roundControlsMade_ = false;
    std::wstring message_; // the text of the message box being opened
    int exitStatus_ = 0;   // the game's, once its window is destroyed
    LiveRegions liveRegions_;

    FigureImage ImHangman;
    HWND LBEingabe = nullptr;
    HWND Lbversuche = nullptr;
    HWND Lbsuchwort = nullptr;
    HWND LbWort = nullptr;
    HWND Edeingabe = nullptr;
    HWND MaskEdSuchwort = nullptr;
    HWND BTOk = nullptr;

    hangman::GameSteps steps_;
    hangman::WordPicker* alone_ = nullptr;
    // Last, so that it waits for its thread before anything it might post to is gone.
    std::optional<hangman::WholeListCheck> whole_;
};
