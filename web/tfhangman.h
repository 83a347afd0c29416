#pragma once

// The game's window on the page: the controls of index.html, found by their field names, with
// the handlers' steps behind them. events.js hands the page's events to the handlers below;
// everything they decide is decided here and in the steps.

#include "figureimage.h"
#include "gamecontrols.h"
#include "gamesteps.h"
#include "messagebox.h"
#include "onlinegame.h"
#include "playalone.h"

#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class TFHangman final : public hangman::GameControls {
public:
    TFHangman();

    // The page's events.
    void BTOkClick();
    void MaskEdSuchwortKeyDown(std::uint16_t key);
    // `composing`: the key is part of a composition the browser has not yet committed (a
    // dead key, an input method); its character is not in the box yet.
    void EdeingabeKeyDown(std::uint16_t key, bool composing);
    void EdeingabeKeyUp(std::uint16_t key, bool composing);
    // A box's text has changed by typing, pasting, dropping or a composition's end.
    void boxChanged(hangman::Control box);
    // The page has become the active one: with no control focused, the first shown takes it.
    void pageActivated();
    // Tab (or Shift+Tab) while the window itself has the focus: to the first (or last) shown
    // control, as the desktop's focus chain goes round.
    void tabFromWindow(bool backwards);
    // A key of the letter pad has been tapped (or clicked, or pressed with Enter or Space while it
    // has the focus): the letter as a key of the guess box gives it.
    void padKey(char16_t letter);
    // The page's colour scheme has changed (light or dark, forced colours on or off), or the
    // window's size.
    void figureOutdated();
    // The message box has closed.
    void messageClosed();
    // Playing alone (the address's ?allein): a word list has been read (Module.wordList), the
    // shipped one or one the player chose; its words are played from the next round on, or at
    // once when none is being played.
    void wordListArrived();
    // The frame that shows a new state has been painted: a screen reader is told the state now.
    void announce();
    // Playing on two devices (online.js): from now on the round is this device's to run or the
    // other's to show; a line from the other device (Module.arrivedLine); the other device come
    // or gone; the link's new state (in the order of OnlineGame::Link).
    void goOnline(bool opened, int round, bool runs);
    void lineArrived();
    void otherPresent(bool here);
    void linkChanged(int link);

    // GameControls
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

private:
    void startAlone();
    emscripten::val element(hangman::Control control) const;
    static bool isBox(hangman::Control control);
    bool hasFocus(hangman::Control control) const;
    // The first (or last) shown control that takes the focus, if any.
    std::optional<hangman::Control> shownInTabOrder(bool last) const;
    // Marks the pad's key of a guess as tried, for the eye and for a screen reader; and takes
    // every mark away.
    void markTried(std::u16string_view guess);
    void clearMarks();
    bool guessing() const;
    bool messageOpen() const;
    // Online: which controls take what on this device (the guesser's secret-word box and OK
    // none, the runner's guess box and pad none), kept for a reload; and the status line.
    void onlineRoleChanged();
    void showOnlineStatus();

    emscripten::val window_; // the client area, which holds the focus when no control does
    std::array<emscripten::val, 6> controls_;
    // The pad's letter keys, and each one's letter (its data-letter), in the same order.
    std::vector<emscripten::val> padKeys_;
    std::u16string padLetters_;
    std::vector<std::size_t> marked_;
    // What each box held when it last held only what it may take; a change to anything else
    // is undone (index: 0 the guess box, 1 the secret-word box).
    std::array<std::u16string, 2> accepted_;
    // What the game last wrote into each label, by Control: a label's text on a page can be
    // changed by others (the browser's translation, an extension), and what a screen reader is
    // told is what the game wrote.
    std::array<std::u16string, 6> labelTexts_;
    // The two live regions that tell a screen reader the state, and the one to write next.
    std::array<emscripten::val, 2> announcements_;
    std::size_t nextAnnouncement_ = 0;
    // The state has changed since a screen reader was last told it.
    bool announcementDue_ = false;
    FigureImage ImHangman;
    MessageBox messages_;
    hangman::GameSteps steps_;
    // The words played alone; the steps hold on to them, so a new list takes their place.
    std::optional<hangman::WordPicker> words_;
    // Playing on two devices, in place of the steps above.
    std::unique_ptr<hangman::OnlineGame> online_;
    hangman::OnlineGame::Link link_ = hangman::OnlineGame::Link::Connecting;
    hangman::OnlineGame::Other other_ = hangman::OnlineGame::Other::NotYet;
    bool opened_ = false;
};

} // namespace web
