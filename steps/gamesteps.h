#pragma once

// The window's handlers, step by step in their order, written once for every window (Qt,
// Windows, the browser). They apply the round's rules, write the results into the controls, draw
// the figure and show the messages, all through GameControls; each window only hands its events
// to them. The round itself is a hangman::Round held here: nothing is read back from a control
// but what the player typed.
//
// The steps never wait. A message box is a phase of its own: showMessage returns at once, and
// the steps that follow the message run when the window calls messageClosed. Every handler
// first asks whether the phase takes its event; one that does not is dropped (a key in the
// guess box with no round, a click while a message is open), or kept for later (a word list for
// playing alone, a message of the window's own).

#include "gamecontrols.h"
#include "wordpicker.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace hangman {

class Round; // the rules (game/rules/round.h), which only the steps see

class GameSteps {
public:
    // The only key code the handlers test: Enter's, Windows' virtual-key code 13.
    static constexpr std::uint16_t kEnter = 13;

    // Where the game stands, and so which events it takes.
    enum class Phase {
        WordEntry, // the secret-word box and OK are shown
        Guessing,  // a round runs: the guess box takes guesses
        Message,   // a message box is open: only its closing goes on
    };

    explicit GameSteps(GameControls& controls);
    ~GameSteps();
    GameSteps(const GameSteps&) = delete;
    GameSteps& operator=(const GameSteps&) = delete;

    Phase phase() const;

    // Click on OK, or Enter in the secret-word box: starts a round on the word typed.
    void BTOkClick();
    // Key press in the secret-word box: Enter acts as the click on OK.
    void MaskEdSuchwortKeyDown(std::uint16_t key);
    // Key press in the guess box: empties it, or leaves a blank there for Enter, before the box
    // takes the key's character.
    void EdeingabeKeyDown(std::uint16_t key);
    // What a key's press leaves in the guess box while a round runs, for a device that guesses in
    // a round another device runs.
    static std::u16string_view guessBoxAfterKeyDown(std::uint16_t key);
    // Key release in the guess box, with the text the box held then: its character is the guess.
    void EdeingabeKeyUp(std::u16string_view boxText);
    // Back to word entry after a round is won or lost.
    void neustart();
    // The player has closed the message box: the steps that came after it go on.
    void messageClosed();
    // The desk's colour scheme has changed, or the picture's size in device pixels (the window
    // went to a screen of another scale): the figure is made anew, in the new colours and at
    // the new size, with the strokes of this round's misses so far, the only time strokes are
    // drawn again. Taken in every phase: the figure shows behind a message too.
    void figureOutdated();
    // Play alone from now on: at once and after every reset, the next word of `words` goes into
    // the secret-word box and is confirmed as a typed one is, and the guess box takes the focus.
    // A round already being played (the browser's list may come after a word was typed) goes
    // on, and playing alone starts at its end; so it does after an open message.
    void playAlone(WordPicker& words);
    // A message of the window's own (a word list that gives no words): shown at once, or once
    // the open one is closed; the game then goes on where it was.
    void tell(std::u16string text);

private:
    // What follows a message once it is closed.
    enum class AfterMessage { Nothing, NextRound };

    void showMessage(std::u16string text, AfterMessage after);
    void startRoundAlone();

    GameControls& controls_;
    WordPicker* words_ = nullptr;
    std::unique_ptr<Round> round_; // from the word's confirmation to the reset
    bool messageOpen_ = false;
    AfterMessage afterMessage_ = AfterMessage::Nothing;
    std::deque<std::u16string> toldLater_;
};

} // namespace hangman
