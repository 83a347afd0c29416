// A message hook that probe.exe places in the game's thread: there it sets the system colours
// that probe.exe posts, so that the game sees the scheme change while it runs. Windows keeps one
// set of system colours for every program, and a change made anywhere reaches them all; Wine
// keeps a set in each process, so the change has to be made inside the game's own process.

#include "schemeswitch.h"

#include <array>

namespace {

std::array<INT, COLOR_MENUBAR + 1> elements{};
std::array<COLORREF, COLOR_MENUBAR + 1> values{};
int count = 0;

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK schemeSwitchHook(int code, WPARAM removed, LPARAM message)
{
    static const UINT colourMessage = RegisterWindowMessageW(schemeswitch::kColourMessage);
    static const UINT applyMessage = RegisterWindowMessageW(schemeswitch::kApplyMessage);
    const auto& posted = *reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE) {
        if (posted.message == colourMessage && count < static_cast<int>(elements.size())) {
            elements[static_cast<std::size_t>(count)] = static_cast<INT>(posted.wParam);
            values[static_cast<std::size_t>(count)] = static_cast<COLORREF>(posted.lParam);
            ++count;
        } else if (posted.message == applyMessage) {
            SetSysColors(count, elements.data(), values.data());
            count = 0;
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}
