#include "messagebox.h"

#include "domtext.h"

#include <utility>

using emscripten::val;

namespace web {

MessageBox::MessageBox()
    : dialog_(elementById("message"))
    , text_(elementById("messageText"))
    , focusBefore_(val::null())
{
}

void MessageBox::show(std::u16string_view text)
{
    // One box at a time: a second message (the other device's, come while this one is open)
    // takes the open box's text.
    if (dialog_["open"].as<bool>()) {
        text_.set("textContent", jsText(text));
        return;
    }
    focusBefore_ = document()["activeElement"];
    // textContent: the word in the loss message is shown as text, never read as markup.
    text_.set("textContent", jsText(text));
    dialog_.set("returnValue", val(""));
    dialog_.call<void>("showModal");
}

void MessageBox::closed()
{
    // The dialog gives the focus back by itself where the browser lets it; make sure.
    const val before = std::exchange(focusBefore_, val::null());
    if (!before.isNull() && !before.isUndefined() && before["isConnected"].as<bool>() && !before["hidden"].as<bool>()
        && !document()["activeElement"].strictlyEquals(before))
        before.call<void>("focus");
}

} // namespace web
