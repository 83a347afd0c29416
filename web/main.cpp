// The browser edition's entry: the window over the page's controls, and the handlers that
// events.js calls for the page's events, each an export of its own. Every one returns at once:
// a message box's close is an event of its own too.

#include "playalone.h"
#include "tfhangman.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<web::TFHangman> FHangman;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hangman_BTOkClick()
{
    FHangman->BTOkClick();
}

EMSCRIPTEN_KEEPALIVE void hangman_MaskEdSuchwortKeyDown(int key)
{
    FHangman->MaskEdSuchwortKeyDown(static_cast<std::uint16_t>(key));
}

EMSCRIPTEN_KEEPALIVE void hangman_EdeingabeKeyDown(int key, int composing)
{
    FHangman->EdeingabeKeyDown(static_cast<std::uint16_t>(key), composing != 0);
}

EMSCRIPTEN_KEEPALIVE void hangman_EdeingabeKeyUp(int key, int composing)
{
    FHangman->EdeingabeKeyUp(static_cast<std::uint16_t>(key), composing != 0);
}

// 0 the guess box, 1 the secret-word box.
EMSCRIPTEN_KEEPALIVE void hangman_boxChanged(int box)
{
    FHangman->boxChanged(box == 0 ? hangman::Control::Edeingabe : hangman::Control::MaskEdSuchwort);
}

EMSCRIPTEN_KEEPALIVE void hangman_pageActivated()
{
    FHangman->pageActivated();
}

EMSCRIPTEN_KEEPALIVE void hangman_tabFromWindow(int backwards)
{
    FHangman->tabFromWindow(backwards != 0);
}

EMSCRIPTEN_KEEPALIVE void hangman_messageClosed()
{
    FHangman->messageClosed();
}

EMSCRIPTEN_KEEPALIVE int hangman_takesWordListOfSize(double bytes)
{
    return hangman::takesListOfSize(bytes) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void hangman_wordListArrived()
{
    FHangman->wordListArrived();
}

EMSCRIPTEN_KEEPALIVE void hangman_figureOutdated()
{
    FHangman->figureOutdated();
}

EMSCRIPTEN_KEEPALIVE void hangman_padKey(int letter)
{
    FHangman->padKey(static_cast<char16_t>(letter));
}

EMSCRIPTEN_KEEPALIVE void hangman_announce()
{
    FHangman->announce();
}

EMSCRIPTEN_KEEPALIVE void hangman_goOnline(int opened, int round, int runs)
{
    FHangman->goOnline(opened != 0, round, runs != 0);
}

EMSCRIPTEN_KEEPALIVE void hangman_lineArrived()
{
    FHangman->lineArrived();
}

EMSCRIPTEN_KEEPALIVE void hangman_otherPresent(int here)
{
    FHangman->otherPresent(here != 0);
}

EMSCRIPTEN_KEEPALIVE void hangman_linkChanged(int link)
{
    FHangman->linkChanged(link);
}

} // extern "C"

int main()
{
    FHangman = std::make_unique<web::TFHangman>();
    return 0;
}
