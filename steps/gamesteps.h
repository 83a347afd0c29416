#pragma once

// The window's handlers, step by step in their order, written once for both windows (Qt and
// Windows). They read the controls' texts, apply the round rules, write the results back, draw
// the figure and show the messages, all through GameControls; each window only hands its
// events to them. The round's fields live here, owned by the window with its steps.

#include "gamecontrols.h"
#include "wordpicker.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hangman {

class GameSteps {
public:
    // The only key code the handlers test: Enter's, Windows' virtual-key code 13.
    static constexpr std::uint16_t kEnter = 13;

    explicit GameSteps(GameControls& controls);

    // Click on OK, or Enter in the secret-word box: starts a round on the word typed.
    void BTOkClick();
    // Key press in the secret-word box: Enter acts as the click on OK.
    void MaskEdSuchwortKeyDown(std::uint16_t key);
    // Key press in the guess box: empties it, or leaves a blank there for Enter, before the box
    // takes the key's character.
    void EdeingabeKeyDown(std::uint16_t key);
    // Key release in the guess box, with the text the box held then: its character is the guess.
    void EdeingabeKeyUp(std::u16string_view boxText);
    // Back to word entry after a round is won or lost.
    void neustart();
    // The desk's colour scheme has changed: the figure is made anew in the new colours, with the
    // strokes of this round's misses so far, the only time strokes are drawn again.
    void coloursChanged();
    // Play alone from now on: at once and after every reset, the next word of `words` goes into
    // the secret-word box and is confirmed as a typed one is, and the guess box takes the focus.
    // A round already being played (the browser's list may come after a word was typed) goes
    // on, and playing alone starts at its end.
    void playAlone(WordPicker& words);

private:
    void startRoundAlone();

    GameControls& controls_;
    WordPicker* words_ = nullptr;
    bool roundRunning_ = false;

    std::string suchwort;
    std::int32_t treffer = 0;
    std::int32_t versuche = 0;
};

} // namespace hangman
