#include "messagebox.h"

#include "domtext.h"

#include <emscripten/emscripten.h>

using emscripten::val;

// Waits until the dialog is closed. The only JavaScript that suspends the game's C++. It watches
// the dialog's open attribute rather than waiting for its close event, which comes a task later:
// so the steps go on within the very key press or click that closed the box, before any later
// key can arrive.
EM_ASYNC_JS(void, waitUntilMessageClosed, (), {
    const dialog = document.getElementById("message");
    await new Promise(resolve => {
        const closed = new MutationObserver(() => {
            if (!dialog.open) {
                closed.disconnect();
                resolve();
            }
        });
        closed.observe(dialog, {attributes: true, attributeFilter: ["open"]});
        if (!dialog.open) {
            closed.disconnect();
            resolve();
        }
    });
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
