#pragma once

// The few operations on the window's controls that the game's steps need. Each window
// implements them on its own toolkit; texts are UTF-16, as every toolkit holds them.

#include "canvas.h"

#include <string>
#include <string_view>

namespace hangman {

// The controls the steps read, write, show or hide, by their field names.
enum class Control { LBEingabe, Edeingabe, LbWort, Lbversuche, MaskEdSuchwort, BTOk };

class GameControls {
public:
    virtual ~GameControls() = default;

    // What the player typed into a box (the steps read no other control).
    virtual std::u16string text(Control control) const = 0;
    // A label takes the size of its text.
    virtual void setText(Control control, std::u16string_view text) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    // Gives a shown control the keyboard focus.
    virtual void focus(Control control) = 0;
    // A click on BTOk as the button reports one, without taking the focus to it.
    virtual void clickOk() = 0;
    // Opens the simple modal message box and returns at once; the window calls
    // GameSteps::messageClosed when the player has closed it.
    virtual void showMessage(std::u16string_view text) = 0;
    // The canvas on ImHangman's picture, made on first use, and the part of the figure's
    // coordinates the picture shows: from 0, 0 to its size in pixels where the figure is drawn
    // one to one.
    virtual Canvas& figure() = 0;
    virtual Box figureArea() const = 0;
    // The desk's colours or the picture's size have changed: fills the figure's surface anew, at
    // the picture's present size, in the colours its brush now stands for (the first surface's
    // or the window's), without its strokes. False, and nothing done, when there is no surface
    // yet or its colours and its size stay as they were.
    virtual bool renewFigure() = 0;
    // The labels show a new state of the round (a word confirmed, a guess evaluated, the
    // reset): called once per such event, after its last label change and before any message,
    // so that a screen reader can speak the state the player now sees.
    virtual void stateChanged() = 0;

protected:
    GameControls() = default;
    GameControls(const GameControls&) = default;
    GameControls& operator=(const GameControls&) = default;
};

} // namespace hangman
