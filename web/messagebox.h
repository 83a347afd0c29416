#pragma once

// The simple modal message box: the page's <dialog id="message"> with the text and one "OK".
// Showing it returns at once; events.js tells the window when the dialog has closed.

#include <emscripten/val.h>

#include <string_view>

namespace web {

class MessageBox {
public:
    MessageBox();

    // Shows the text until the box is closed: by OK, Enter, Space on OK or Escape. The rest of
    // the page is inert meanwhile.
    void show(std::u16string_view text);
    // The box has closed: the focus goes back to where it was.
    void closed();

private:
    emscripten::val dialog_;
    emscripten::val text_;
    emscripten::val focusBefore_;
};

} // namespace web
