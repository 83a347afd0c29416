#pragma once

// The simple modal message box: the page's <dialog id="message"> with the text and one "OK".
// The game's steps go on only once the player has closed it, so showing it suspends the C++
// call that showed it (Asyncify) until the dialog is closed, while the page keeps running.

#include <emscripten/val.h>

#include <string_view>

namespace web {

class MessageBox {
public:
    MessageBox();

    // Shows the text and returns once the box is closed: by OK, Enter, Space on OK or Escape.
    // The rest of the page is inert meanwhile. The focus goes back to where it was.
    void show(std::u16string_view text);

private:
    emscripten::val dialog_;
    emscripten::val text_;
};

} // namespace web
