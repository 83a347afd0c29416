#include "messagebox.h"

#include "domtext.h"

#include <emscripten/emscripten.h>

using emscripten::val;

// Waits for the dialog's close event. The only JavaScript that suspends the game's C++.
EM_ASYNC_JS(void, waitUntilMessageClosed, (), {
    const dialog = document.getElementById("message");
    if (!dialog.open)
        return;
    await new Promise(resolve => dialog.addEventListener("close", resolve, {once: true}));
});

namespace web {

MessageBox::MessageBox()
    : dialog_(elementById("message"))
    , text_(elementById("messageText"))
{
}

void MessageBox::show(std::u16string_view text)
{
    const val before = document()["activeElement"];
    // textContent: the word in the loss message is shown as text, never read as markup.
    text_.set("textContent", jsText(text));
    dialog_.set("returnValue", val(""));
    dialog_.call<void>("showModal");
    waitUntilMessageClosed();
    // The dialog gives the focus back by itself where the browser lets it; make sure.
    if (!before.isNull() && !before.isUndefined() && before["isConnected"].as<bool>() && !before["hidden"].as<bool>()
        && !document()["activeElement"].strictlyEquals(before))
        before.call<void>("focus");
}

} // namespace web
